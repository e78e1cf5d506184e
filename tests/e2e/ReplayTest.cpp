// Recording a run and playing it back: a scripted first level recorded headless replays to the
// same end, a recording with a finger moved does not, and a file that is not a recording, or
// one from a run that was killed, is told apart.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/e2e/RunBinary.h"

namespace {

// The first level as a player meets it: start, aim at the monster and hold, let go, watch.
// The aim is dragged off the monster first, so that the aim back at it moves the finger.
constexpr const char* LEVEL_ONE =
    "tap bPlay\ndown 624 1344\ndrag 200 0 0.1\npoint-at Step0/Sproutling\nwait 2\nup\nwait "
    "1.5\ndump\n"
    "wait 0.5\n";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

class Replay : public ::testing::Test {
protected:
    void SetUp() override { _dir = e2e::TempDir("replay"); }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    // Records LEVEL_ONE headless from a fresh data folder; the recording's lines.
    std::vector<std::string> RecordLevelOne() {
        std::ofstream(_dir / "play.txt") << LEVEL_ONE;
        const e2e::Result r = e2e::Run({"--headless", "--script", (_dir / "play.txt").string(),
                                        "--data-dir", (_dir / "data").string(), "--record",
                                        recording().string(), "--log-level", "warn"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        _scriptOut = r.out;
        return Lines(e2e::Slurp(recording()));
    }

    e2e::Result Play(const std::filesystem::path& file) {
        return e2e::Run({"--headless", "--replay", file.string(), "--log-level", "warn"});
    }
    std::filesystem::path Write(const std::vector<std::string>& lines, const std::string& name) {
        std::ofstream(_dir / name) << Joined(lines);
        return _dir / name;
    }
    std::filesystem::path recording() const { return _dir / "level1.rec"; }

    std::filesystem::path _dir;
    std::string _scriptOut;
};

TEST_F(Replay, AHeadlessScriptedLevelIsRecordedFrameByFrameAndReplaysToTheSameEnd) {
    const std::vector<std::string> lines = RecordLevelOne();
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "cubetamer-recording 1");
    EXPECT_EQ(lines[1], "game " CUBETAMER_VERSION);
    EXPECT_EQ(lines[2].rfind("content ", 0), 0u);
    // No --seed: the run picked one and kept it.
    EXPECT_EQ(lines[3].rfind("seed ", 0), 0u);
    // Headless: the reference screen the buttons were laid out on.
    EXPECT_TRUE(std::regex_match(lines[4], std::regex("screen [1-9][0-9]* [1-9][0-9]*")))
        << lines[4];

    // Every frame ticked 1/60 s; the fingers in the order the script moved them: the tap on
    // bPlay, then the aiming finger down, dragged, lifted; and the script's dump between frames.
    std::string phases;
    int frames = 0, dumpAt = -1;
    for (const std::string& l : lines) {
        if (l == "dump") dumpAt = frames;
        if (l.rfind("f ", 0) != 0) continue;
        ++frames;
        std::istringstream words(l.substr(2));
        std::string dt, id, phase, x, y;
        words >> dt;
        EXPECT_EQ(dt, "0.0166666675") << l;
        while (words >> id >> phase >> x >> y) phases += phase;
    }
    ASSERT_GE(phases.size(), 5u);
    EXPECT_EQ(phases.substr(0, 3), "dud");
    EXPECT_EQ(phases.back(), 'u');
    EXPECT_EQ(phases.find_first_not_of('m', 3), phases.size() - 1) << phases;
    ASSERT_EQ(lines.back().rfind("end ", 0), 0u);
    const nlohmann::json end = nlohmann::json::parse(lines.back().substr(4));
    EXPECT_EQ(end["frame"], frames);
    // Played on past the dump: 30 frames of 'wait 0.5'.
    EXPECT_EQ(dumpAt, frames - 30);
    EXPECT_EQ(nlohmann::json::parse(_scriptOut)["frame"], dumpAt);

    const e2e::Result replay = Play(recording());
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.out, "replay matches\n");
}

TEST_F(Replay, ARecordingWithAFingerMovedEndsElsewhere) {
    std::vector<std::string> lines = RecordLevelOne();
    // The tap on bPlay lands in the sky instead: the level never starts.
    bool moved = false;
    for (std::string& l : lines) {
        if (moved || l.rfind("f ", 0) != 0 || l.find(" d ") == std::string::npos) continue;
        std::istringstream words(l.substr(2));
        std::string dt, id, phase;
        words >> dt >> id >> phase;
        l = "f " + dt + " " + id + " d 10 10";
        moved = true;
    }
    ASSERT_TRUE(moved);
    const e2e::Result replay = Play(Write(lines, "moved.rec"));
    EXPECT_EQ(replay.exitCode, 5) << replay.err;
    EXPECT_EQ(replay.out.rfind("replay differs at ", 0), 0u) << replay.out;
    EXPECT_EQ(std::count(replay.out.begin(), replay.out.end(), '\n'), 1) << replay.out;
}

TEST_F(Replay, AStoredGameReplaysFromTheStoreItStartedWithAndLeavesThePlayersFolderAlone) {
    const auto data = _dir / "data";
    std::ofstream(_dir / "setup.txt") << "set-pref LEVEL1 int 3\nquit\n";
    ASSERT_EQ(e2e::Run({"--headless", "--script", (_dir / "setup.txt").string(), "--data-dir",
                        data.string()})
                  .exitCode,
              0);
    // A store write in the middle of the run, which the end shows.
    std::ofstream(_dir / "play.txt") << "wait 0.5\nset-pref SOUNDEFFECT1 int 0\nwait 0.5\n";
    const e2e::Result r =
        e2e::Run({"--headless", "--script", (_dir / "play.txt").string(), "--data-dir",
                  data.string(), "--record", recording().string(), "--log-level", "warn"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(e2e::Slurp(recording()));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "pref [\"LEVEL1\",\"int\",3]"), lines.end());
    const auto play = std::find(lines.begin(), lines.end(), "play");
    const auto write = std::find(lines.begin(), lines.end(), "pref [\"SOUNDEFFECT1\",\"int\",0]");
    ASSERT_NE(write, lines.end());
    // After the 31 frames before it (the first, then 'wait 0.5').
    EXPECT_EQ(
        std::count_if(play, write, [](const std::string& l) { return l.rfind("f ", 0) == 0; }), 31);
    const nlohmann::json end = nlohmann::json::parse(lines.back().substr(4));
    EXPECT_EQ(end["level"], 3);
    EXPECT_EQ(end["settings"]["soundEffect"], false);

    // The player goes on from another level; the replay starts from the recorded one all the same.
    std::ofstream(_dir / "later.txt")
        << "set-pref LEVEL1 int 7\nset-pref SOUNDEFFECT1 int 1\nquit\n";
    ASSERT_EQ(e2e::Run({"--headless", "--script", (_dir / "later.txt").string(), "--data-dir",
                        data.string()})
                  .exitCode,
              0);
    const std::string before = e2e::Slurp(data / "prefs.sqlite3");
    const e2e::Result replay = Play(recording());
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.out, "replay matches\n");
    EXPECT_EQ(e2e::Slurp(data / "prefs.sqlite3"), before);
}

TEST_F(Replay, OtherContentIsWarnedOfAndPlayedAllTheSame) {
    std::vector<std::string> lines = RecordLevelOne();
    lines[2] = "content 0000000000000000";
    const e2e::Result replay = Play(Write(lines, "other.rec"));
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.out, "replay matches\n");
    EXPECT_NE(replay.err.find("other.rec:3: recorded with content 0000000000000000"),
              std::string::npos)
        << replay.err;
}

TEST_F(Replay, AFileThatIsNotARecordingIsRefusedNamingTheLine) {
    struct Case {
        std::vector<std::string> lines;
        std::string error;
    };
    const Case cases[] = {
        {{"wait 1", "tap bPlay"}, ":1: not a Cube Tamer recording"},
        {{"cubetamer-recording 7", "game 0.1.0"},
         ":1: recording format 7, this game reads format 1"},
        {{"cubetamer-recording 1", "game 0.1.0", "content ab", "seed 1", "screen 540 1170", "play",
          "f 0.0166666675", "f soon"},
         ":8: a frame starts with its time step"},
    };
    for (const Case& c : cases) {
        const auto file = Write(c.lines, "bad.rec");
        const e2e::Result r = Play(file);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("error: " + file.string() + c.error), std::string::npos) << r.err;
    }
}

// A replay's store folder that a killed replay left behind (its process gone) is cleared by the
// next replay; one of a replay still running is left alone.
TEST_F(Replay, AReplayClearsTheFoldersKilledReplaysLeftAndNoOtherOnes) {
    RecordLevelOne();
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const auto tmp = std::filesystem::temp_directory_path();
    const auto left = tmp / ("cubetamer-replay-" + std::to_string(gone) + "-AbC123");
    const auto running = tmp / ("cubetamer-replay-" + std::to_string(getpid()) + "-XyZ789");
    for (const auto& dir : {left, running}) {
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "prefs.sqlite3") << "x";
    }
    const e2e::Result replay = Play(recording());
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_FALSE(std::filesystem::exists(left)) << "a killed replay's folder is cleared";
    EXPECT_TRUE(std::filesystem::exists(running)) << "a live process's folder stays";
    std::filesystem::remove_all(running);
}

TEST_F(Replay, AKilledRunKeepsWhatItRecorded) {
    const auto data = _dir / "data";
    const pid_t pid = e2e::Spawn({"--headless", "--data-dir", data.string(), "--record",
                                  recording().string(), "--log-level", "warn"},
                                 _dir / "out", _dir / "err");
    // Wait (without a deadline of our own: ctest has one) until some frames are on the disk.
    while (Lines(e2e::Slurp(recording())).size() < 200)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::vector<std::string> lines = Lines(e2e::Slurp(recording()));
    ASSERT_GE(lines.size(), 200u);
    EXPECT_NE(lines.back().rfind("end ", 0), 0u);

    const e2e::Result replay = Play(recording());
    EXPECT_EQ(replay.exitCode, 5) << replay.err;
    EXPECT_NE(replay.out.find("the recording has no final state"), std::string::npos) << replay.out;
}

TEST(ReplayCommandLine, ARecordingCannotBeSteeredByOtherFlags) {
    const auto dir = e2e::TempDir("replay-flags");
    const auto file = dir / "x.rec";
    std::ofstream(file) << "cubetamer-recording 1\n";
    for (const std::string flag : {"--seed", "--seconds"}) {
        const e2e::Result r = e2e::Run({"--headless", "--replay", file.string(), flag, "3"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("cannot take " + flag), std::string::npos) << r.err;
    }
    std::filesystem::remove_all(dir);
}

// A recording never goes over the script it plays: refused before anything is written.
TEST(ReplayCommandLine, ARecordingOntoTheScriptBeingPlayedIsRefused) {
    const auto dir = e2e::TempDir("record-flags");
    const auto script = dir / "play.txt";
    std::ofstream(script) << "wait 0.1\n";
    const auto other = dir / "." / "play.txt";  // the same file under another spelling
    const e2e::Result r = e2e::Run({"--headless", "--data-dir", (dir / "data").string(), "--script",
                                    script.string(), "--record", other.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("is the --script file being played"), std::string::npos) << r.err;
    EXPECT_EQ(e2e::Slurp(script), "wait 0.1\n") << "the script is untouched";
    std::filesystem::remove_all(dir);
}

}  // namespace
