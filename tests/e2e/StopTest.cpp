// Ending a run from outside, as a shell or the system does: SIGINT (Ctrl-C) and SIGTERM end any
// run at the next frame, with its quit hooks run, its store closed and the exit code a shell
// expects of that signal.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>

#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/ScriptedPlay.h"

namespace {

namespace fs = std::filesystem;

struct Stop {
    const char* name;
    int signal;
    int exitCode;
    bool scripted;  // a script's long wait, else the headless run without an end
};

// Test names, not bytes, in ctest's list.
void PrintTo(const Stop& stop, std::ostream* out) {
    *out << stop.name;
}

class StopSignals : public ::testing::TestWithParam<Stop> {};

TEST_P(StopSignals, EndTheRunAtOnceWithTheStoreClosedAndTheShellsExitCode) {
    const Stop& stop = GetParam();
    const auto data = e2e::TempDir("data");
    const auto script = data.parent_path() / (data.filename().string() + ".txt");
    // The dump tells the test that the write before it was made; the wait would last most of a day.
    std::ofstream(script) << "set-pref LEVEL1 int 3\ndump\nwait 80000\n";
    std::vector<std::string> args{"--headless", "--data-dir", data.string()};
    if (stop.scripted) args.insert(args.end(), {"--script", script.string()});
    e2e::ChildProcess game(args);
    // Headless without a script: the catalogue is loaded once the scene is up.
    const bool ready = game.WaitUntil(
        [&](const std::string& out, const std::string& err) {
            return stop.scripted ? out.find('\n') != std::string::npos
                                 : err.find("Trader load !") != std::string::npos;
        },
        60);
    ASSERT_TRUE(ready) << game.err();
    game.Signal(stop.signal);
    // Far longer than a frame, so only a run that ignores the signal reaches it.
    const e2e::Result r = game.Wait(20);
    EXPECT_FALSE(game.timedOut) << "the run went on after the signal";
    EXPECT_EQ(r.exitCode, stop.exitCode) << r.err;
    EXPECT_NE(r.err.find("stopped by signal " + std::to_string(stop.signal)), std::string::npos)
        << r.err;
    // SQLite removes its write-ahead log when the last connection closes cleanly.
    EXPECT_FALSE(fs::exists(data / "prefs.sqlite3-wal")) << "the store was not closed";

    if (stop.scripted) {
        const e2e::Play next = e2e::RunScript("dump\n", data);
        ASSERT_EQ(next.dumps.size(), 1u) << next.result.err;
        EXPECT_EQ(next.dumps[0]["level"], 3)
            << "the value written before the signal is in the store";
    }
    fs::remove_all(data);
    fs::remove(script);
}

INSTANTIATE_TEST_SUITE_P(Cases, StopSignals,
                         ::testing::Values(Stop{"ScriptInterrupted", SIGINT, 130, true},
                                           Stop{"ScriptTerminated", SIGTERM, 143, true},
                                           Stop{"HeadlessInterrupted", SIGINT, 130, false},
                                           Stop{"HeadlessTerminated", SIGTERM, 143, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
