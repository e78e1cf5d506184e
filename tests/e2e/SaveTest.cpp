// What survives a killed process: a game killed with SIGKILL (as a phone's system kills a game in
// the background) right after taming a monster finds it in its slot on the next start.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/ScriptedPlay.h"

namespace {

// Some complete dump line of `out` shows monster `id` in team slot `slot`.
bool DumpShows(const std::string& out, int slot, int id) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (in.eof()) return false;  // the line is still being written
        const nlohmann::json d = nlohmann::json::parse(line, nullptr, false);
        if (d.is_discarded() || !d.contains("team")) continue;
        const nlohmann::json& team = d["team"];
        if (team.size() > size_t(slot) && team[size_t(slot)] == id) return true;
    }
    return false;
}

TEST(Save, AMonsterTamedJustBeforeTheProcessIsKilledIsInItsSlotOnRestart) {
    const auto data = e2e::TempDir("data");
    const auto dir = e2e::TempDir("kill");
    // A dump every frame from the laser on, then play that only a kill ends: the kill comes a
    // frame or so after the dump that first shows the capture.
    std::string script = "tap bPlay\nwait 0.7\npoint-at Step0/Sproutling\n";
    for (int i = 0; i < 120; ++i) script += "frames 1\ndump\n";
    script += "wait 3600\n";
    std::ofstream(dir / "play.txt") << script;
    e2e::ChildProcess child({"--headless", "--script", (dir / "play.txt").string(), "--data-dir",
                             data.string(), "--log-level", "warn"});
    const bool tamed = child.WaitUntil(
        [](const std::string& out, const std::string&) { return DumpShows(out, 0, 0); }, 30);
    child.Signal(SIGKILL);
    const e2e::Result killed = child.Wait(10);
    ASSERT_TRUE(tamed) << "the capture never showed: " << killed.out;
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << "killed, not ended by itself";

    const e2e::Play again = e2e::RunScript("dump\n", data);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.err;
    ASSERT_EQ(again.dumps.size(), 1u) << again.result.out;
    EXPECT_EQ(again.dumps[0]["team"], nlohmann::json::array({0, -1, -1, -1, -1}));
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(data);
}

}  // namespace
