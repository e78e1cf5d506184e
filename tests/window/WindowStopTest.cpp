// Ending a windowed run from outside: a signal ends the window's frame loop, a script played in the
// window and the frame-time bench at the next frame, with the store closed and the exit code a
// shell expects.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>

#include "tests/e2e/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

struct Stop {
    const char* name;
    std::vector<std::string> args;
    int signal;
    int exitCode;
};

// Test names, not bytes, in ctest's list.
void PrintTo(const Stop& stop, std::ostream* out) {
    *out << stop.name;
}

class WindowStop : public ::testing::TestWithParam<Stop> {};

TEST_P(WindowStop, EndsTheRunWithTheStoreClosed) {
    const Stop& stop = GetParam();
    const auto dir = e2e::TempDir("window-stop");
    std::ofstream(dir / "play.script") << "wait 80000\n";
    std::vector<std::string> args{"--data-dir", (dir / "data").string()};
    for (const std::string& a : stop.args)
        args.push_back(a == "SCRIPT" ? (dir / "play.script").string() : a);
    e2e::ChildProcess game(args);
    // The catalogue is loaded once the scene is up, just before the first frame.
    ASSERT_TRUE(game.WaitUntil(
        [](const std::string&, const std::string& err) {
            return err.find("Trader load !") != std::string::npos;
        },
        60))
        << game.err();
    game.Signal(stop.signal);
    const e2e::Result r = game.Wait(20);
    EXPECT_FALSE(game.timedOut) << "the run went on after the signal";
    EXPECT_EQ(r.exitCode, stop.exitCode) << r.err;
    EXPECT_FALSE(fs::exists(dir / "data" / "prefs.sqlite3-wal")) << "the store was not closed";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowStop,
    ::testing::Values(Stop{"Played", {}, SIGINT, 130},
                      Stop{"Scripted", {"--script", "SCRIPT"}, SIGTERM, 143},
                      Stop{"Bench", {"--bench-frames", "1000000"}, SIGTERM, 143}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
