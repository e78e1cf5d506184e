// The accessibility options through scripted play: set by tapping the overlay's buttons, stored,
// and in effect in the next run: the team row from the right, play at the chosen speed, and a
// capture made by one tap on the monster with the finger up for the whole capture second.
#include <gtest/gtest.h>

#include "tests/e2e/ScriptedPlay.h"

namespace {

using e2e::Play;
using e2e::RunScript;

using Folder = e2e::FreshFolder;

nlohmann::json Options(bool holdFree, int speed, bool reduceMotion, bool leftHanded) {
    return {{"holdFreeCapture", holdFree},
            {"gameSpeed", speed},
            {"reduceMotion", reduceMotion},
            {"leftHanded", leftHanded}};
}

nlohmann::json OptionsOf(const nlohmann::json& dump) {
    const auto& s = dump["settings"];
    return {{"holdFreeCapture", s["holdFreeCapture"]},
            {"gameSpeed", s["gameSpeed"]},
            {"reduceMotion", s["reduceMotion"]},
            {"leftHanded", s["leftHanded"]}};
}

// Screen x of each slot button's centre, by slot.
std::vector<double> SlotXs(const nlohmann::json& dump) {
    std::vector<double> xs;
    for (const auto& b : dump["buttons"])
        if (b["slot"].get<int>() >= 0)
            xs.push_back(b["rect"][0].get<double>() + b["rect"][2].get<double>() / 2);
    return xs;
}

int Count(const nlohmann::json& dump, const std::string& sound) {
    int n = 0;
    for (const auto& s : dump["sounds"]) n += s == sound;
    return n;
}

TEST(Access, OptionsSetInTheOverlayAreStoredAndInEffectInTheNextRun) {
    const Folder f;
    const Play first = f.Run(
        "dump\ntap bSetting\nwait 0.1\ntap bHoldFree\ntap bGameSpeed\ntap bReduceMotion\n"
        "tap bLeftHanded\ndump\n");
    ASSERT_EQ(first.result.exitCode, 0) << first.result.err;
    ASSERT_EQ(first.dumps.size(), 2u) << first.result.out;
    EXPECT_EQ(OptionsOf(first.dumps[0]), Options(false, 100, false, false)) << "a fresh folder";
    EXPECT_EQ(OptionsOf(first.dumps[1]), Options(true, 80, true, true));
    EXPECT_EQ(first.dumps[1]["timeScale"], 1.0) << "home keeps its pace";

    // The first level: the empty cube reaches the hand 0.5 s of game time after Play (0.625 s
    // of frames at 80 %); one tap on the monster
    // and the finger stays up.
    const Play next =
        f.Run("dump\ntap bPlay\nwait 1\ndump\ntap-on Step0/Sproutling\nwait 1.5\ndump\n");
    ASSERT_EQ(next.result.exitCode, 0) << next.result.err;
    ASSERT_EQ(next.dumps.size(), 3u) << next.result.out;
    EXPECT_EQ(OptionsOf(next.dumps[0]), Options(true, 80, true, true));
    const std::vector<double> xs = SlotXs(next.dumps[0]);
    ASSERT_GE(xs.size(), 2u);
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_LT(xs[i], xs[i - 1]) << "slot 0 rightmost";
    EXPECT_EQ(next.dumps[0]["timeScale"], 1.0);
    EXPECT_EQ(next.dumps[1]["state"], "Playing");
    EXPECT_NEAR(next.dumps[1]["timeScale"].get<double>(), 0.8, 1e-6);
    EXPECT_EQ(next.dumps[1]["playerState"], "Capture");
    const nlohmann::json& after = next.dumps[2];
    EXPECT_EQ(Count(after, "LaserSummon"), 1) << "one tap, one laser";
    EXPECT_EQ(Count(after, "ComeBack"), 1) << "the capture's sound: " << after["sounds"];
    bool tamed = false;
    for (const auto& id : after["team"]) tamed = tamed || id.get<int>() >= 0;
    EXPECT_TRUE(tamed) << "the monster is in the team: " << after["team"];
}

TEST(Access, TheGameSpeedButtonCyclesAndABadStoredSpeedPlaysAtFullSpeed) {
    const Folder f;
    const Play cycled = f.Run(
        "tap bSetting\nwait 0.1\ntap bGameSpeed\ndump\ntap bGameSpeed\ndump\ntap "
        "bGameSpeed\ndump\n");
    ASSERT_EQ(cycled.dumps.size(), 3u) << cycled.result.err;
    EXPECT_EQ(cycled.dumps[0]["settings"]["gameSpeed"], 80);
    EXPECT_EQ(cycled.dumps[1]["settings"]["gameSpeed"], 60);
    EXPECT_EQ(cycled.dumps[2]["settings"]["gameSpeed"], 100);
    const Play bad = f.Run("set-pref GAMESPEED1 int 7\ntap bPlay\nwait 0.1\ndump\n");
    ASSERT_EQ(bad.result.exitCode, 0) << bad.result.err;
    ASSERT_EQ(bad.dumps.size(), 1u);
    EXPECT_EQ(bad.dumps[0]["timeScale"], 1.0);
    const std::string& err = bad.result.err;
    const size_t first = err.find("GAMESPEED1 is 7");
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("GAMESPEED1 is 7", first + 1), std::string::npos)
        << "reported once, though read at each change of screen and by the dump\n" << err;
}

}  // namespace
