// What survives a killed process: a game killed with SIGKILL (as a phone's system kills a game in
// the background) right after taming a monster finds it in its slot on the next start.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/ScriptedPlay.h"

namespace {

// The binary running on its own, its standard output going to `out`.
pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& out) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        std::string binary = CUBETAMER_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!freopen(out.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// Some complete dump line of `out` shows monster `id` in team slot `slot`.
bool DumpShows(const std::filesystem::path& out, int slot, int id) {
    std::ifstream in(out);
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
    const auto out = dir / "out";
    const pid_t pid = Spawn({"--headless", "--script", (dir / "play.txt").string(), "--data-dir",
                             data.string(), "--log-level", "warn"},
                            out);
    ASSERT_GT(pid, 0);
    bool tamed = false;
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 6000 && !tamed && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        tamed = DumpShows(out, 0, 0);
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(tamed) << "the capture never showed: " << e2e::Slurp(out);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "killed, not ended by itself";

    const e2e::Play again = e2e::RunScript("dump\n", data);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.err;
    ASSERT_EQ(again.dumps.size(), 1u) << again.result.out;
    EXPECT_EQ(again.dumps[0]["team"], nlohmann::json::array({0, -1, -1, -1, -1}));
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(data);
}

}  // namespace
