// Recordings made in the window: a scripted level and a run in real time (each frame as long as
// it took) play back headless to the same end, on the screen the window had; played back in the
// window, the last frame is the picture the recorded run ended on.
#include <gtest/gtest.h>

#include <set>
#include <sstream>


#include "tests/e2e/RunBinary.h"
#include "tests/window/Picture.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The time steps of a recording's frames, as written.
std::vector<std::string> Steps(const std::vector<std::string>& lines) {
    std::vector<std::string> steps;
    for (const std::string& l : lines)
        if (l.rfind("f ", 0) == 0) steps.push_back(l.substr(2, l.find(' ', 2) - 2));
    return steps;
}

TEST(WindowReplay, AScriptedLevelRecordedInTheWindowReplaysHeadlessAndInTheWindow) {
    const auto dir = e2e::TempDir("window-replay");
    const auto rec = dir / "level1.rec", recorded = dir / "recorded.png", replayed = dir / "replayed.png";
    const auto script = dir / "play.script";
    std::ofstream(script) << "tap bPlay\npoint-at Step0/Sproutling\nwait 1.5\nup\nwait 1.5\n";
    const e2e::Result r = e2e::Run({"--data-dir", (dir / "data").string(), "--script", script.string(), "--record",
                                    rec.string(), "--screenshot", recorded.string(), "--log-level", "warn"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(e2e::Slurp(rec));
    ASSERT_GT(lines.size(), 6u);
    // The window's screen, not the headless one.
    EXPECT_EQ(lines[4], "screen 540 1170");
    ASSERT_EQ(lines.back().rfind("end ", 0), 0u);

    const e2e::Result headless = e2e::Run({"--headless", "--replay", rec.string(), "--log-level", "warn"});
    EXPECT_EQ(headless.exitCode, 0) << headless.err;
    EXPECT_EQ(headless.out, "replay matches\n");

    const e2e::Result windowed =
        e2e::Run({"--replay", rec.string(), "--screenshot", replayed.string(), "--log-level", "warn"});
    EXPECT_EQ(windowed.exitCode, 0) << windowed.err;
    EXPECT_EQ(windowed.out, "replay matches\n");
    EXPECT_LT(window_test::Picture::Load(recorded).DifferenceFrom(window_test::Picture::Load(replayed)), 0.01);
    std::filesystem::remove_all(dir);
}

TEST(WindowReplay, ARunInRealTimeKeepsItsFrameTimesAndReplaysHeadless) {
    const auto dir = e2e::TempDir("window-replay");
    const auto rec = dir / "free.rec";
    const e2e::Result r = e2e::Run({"--data-dir", (dir / "data").string(), "--seconds", "1", "--record", rec.string(),
                                    "--log-level", "warn"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> steps = Steps(Lines(e2e::Slurp(rec)));
    ASSERT_GT(steps.size(), 2u);
    // The first frame is the fixed start; the rest are the clock's, which never all come out
    // as exactly a 60th.
    EXPECT_EQ(steps[0], "0.0166666675");
    EXPECT_GT(std::set<std::string>(steps.begin() + 1, steps.end()).size(), 1u);

    const e2e::Result replay = e2e::Run({"--headless", "--replay", rec.string(), "--log-level", "warn"});
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.out, "replay matches\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
