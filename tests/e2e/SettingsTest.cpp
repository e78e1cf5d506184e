// The settings overlay through scripted play, each from a fresh data folder: every switch tapped
// by name and stored, and what it switched staying switched in the next run (no music, no
// pulse, no sound); the privacy button headless.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/ScriptedPlay.h"

namespace {

using e2e::Play;
using e2e::Played;
using e2e::RunScript;

using Folder = e2e::FreshFolder;

// The expected value for StoredOf. nlohmann turns a list of pairs that start with strings into an
// object, so the order of the keys does not matter when comparing.
nlohmann::json Stored(bool soundEffect, bool music, bool vibration) {
    return {{"soundEffect", soundEffect}, {"music", music}, {"vibration", vibration}};
}

// Picks out the three switches because a dump's settings also hold musicPlaying, which would make
// a comparison of the whole object fail.
nlohmann::json StoredOf(const nlohmann::json& dump) {
    const auto& s = dump["settings"];
    return {
        {"soundEffect", s["soundEffect"]}, {"music", s["music"]}, {"vibration", s["vibration"]}};
}

// Opens the overlay from the home screen and taps `button` in it.
std::string Switch(const std::string& button) {
    // The overlay is left open afterwards, so a script can use this once, from the home screen.
    return "tap bSetting\nwait 0.1\ntap " + button + "\n";
}

// Play, and the laser on the first level's monster: it pulses and sounds while it holds.
const char* LASER = "tap bPlay\npoint-at Step0/Sproutling\nwait 1.5\ndump\n";

// Two runs share a folder: the first switches from on to off, the second dumps before its own tap
// to show what was loaded, then switches back on.
TEST(Settings, EachSwitchIsStoredAndStaysStoredInTheNextRun) {
    struct Case {
        const char* button;
        nlohmann::json off;
    };
    // Only the tapped switch is false in each row, so a button that changed another setting would
    // fail too.
    const Case cases[] = {{"bSoundEffect", Stored(false, true, true)},
                          {"bSoundMusic", Stored(true, false, true)},
                          {"bVibration", Stored(true, true, false)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Made inside the loop, so a switch turned off in one case cannot carry over into the
        // next.
        const Folder f;
        const Play first = f.Run("dump\n" + Switch(c.button) + "dump\n");
        ASSERT_EQ(first.result.exitCode, 0) << first.result.err;
        ASSERT_EQ(first.dumps.size(), 2u) << first.result.out;
        EXPECT_EQ(StoredOf(first.dumps[0]), Stored(true, true, true))
            << "a fresh folder has all on";
        EXPECT_EQ(StoredOf(first.dumps[1]), c.off);
        const Play next = f.Run("dump\n" + Switch(c.button) + "dump\n");
        ASSERT_EQ(next.dumps.size(), 2u) << next.result.err;
        EXPECT_EQ(StoredOf(next.dumps[0]), c.off);
        EXPECT_EQ(StoredOf(next.dumps[1]), Stored(true, true, true)) << "tapped again: on";
    }
}

// 'music' is the stored choice and 'musicPlaying' is what is actually heard; both are checked,
// since one could change without the other.
TEST(Settings, MusicOffStopsItAtOnceAndKeepsTheNextRunSilentUntilOnAgain) {
    const Folder f;
    const Play first = f.Run("dump\n" + Switch("bSoundMusic") + "dump\n");
    ASSERT_EQ(first.dumps.size(), 2u) << first.result.err;
    EXPECT_TRUE(first.dumps[0]["settings"]["musicPlaying"].get<bool>());
    // No wait stands between the tap and this dump, so the music has to stop right away.
    EXPECT_FALSE(first.dumps[1]["settings"]["musicPlaying"].get<bool>());

    // The wait gives music a second in which to start wrongly before the first dump.
    const Play next = f.Run("wait 1\ndump\n" + Switch("bSoundMusic") + "dump\n");
    ASSERT_EQ(next.dumps.size(), 2u) << next.result.err;
    EXPECT_FALSE(next.dumps[0]["settings"]["music"].get<bool>());
    EXPECT_FALSE(next.dumps[0]["settings"]["musicPlaying"].get<bool>());
    EXPECT_TRUE(next.dumps[1]["settings"]["musicPlaying"].get<bool>()) << "on again: it plays";
}

TEST(Settings, VibrationOffDropsEveryPulseOfTheNextRun) {
    // The control: the same script with vibration on must give pulses, or the empty list further
    // down would prove nothing.
    const Folder on;
    const Play felt = on.Run(LASER);
    ASSERT_EQ(felt.dumps.size(), 1u) << felt.result.err;
    EXPECT_FALSE(felt.dumps[0]["haptics"].empty()) << "the laser pulses while vibration is on";

    const Folder f;
    const Play first = f.Run(Switch("bVibration") + "dump\n");
    ASSERT_EQ(first.dumps.size(), 1u) << first.result.err;
    EXPECT_EQ(first.dumps[0]["haptics"], nlohmann::json::array()) << "the pulse of switching off";
    const Play next = f.Run(LASER);
    ASSERT_EQ(next.dumps.size(), 1u) << next.result.err;
    EXPECT_EQ(next.dumps[0]["state"], "Playing");
    // Rules out that the pulses are absent merely because the laser never fired.
    EXPECT_TRUE(Played(next.dumps[0], "LaserSummon")) << "the laser did start";
    EXPECT_EQ(next.dumps[0]["haptics"], nlohmann::json::array());
    // The folder still has vibration off, so this one tap turns it on. The exact list allows a
    // single pulse and fails on a second.
    const Play again = f.Run(Switch("bVibration") + "dump\n");
    ASSERT_EQ(again.dumps.size(), 1u) << again.result.err;
    EXPECT_EQ(again.dumps[0]["haptics"], nlohmann::json::array({"LightImpact"}))
        << "switched on: once";
}

TEST(Settings, SoundEffectsOffSilenceTheNextRun) {
    const Folder f;
    ASSERT_EQ(f.Run(Switch("bSoundEffect")).result.exitCode, 0);
    const Play next = f.Run(LASER);
    ASSERT_EQ(next.dumps.size(), 1u) << next.result.err;
    EXPECT_EQ(next.dumps[0]["state"], "Playing");
    // An empty list, not just a missing laser sound: starting play must be silent as well.
    EXPECT_EQ(next.dumps[0]["sounds"], nlohmann::json::array());
    EXPECT_FALSE(next.dumps[0]["haptics"].empty()) << "only the sound is off";
}

// The privacy button opens the text the game ships, which says what it keeps and that nothing
// leaves the machine; headless, it is logged and not opened.
TEST(Settings, PrivacyButtonOpensTheShippedPrivacyTextAndHeadlessOnlyLogsIt) {
    const Folder f;
    const auto dir = e2e::TempDir("script");
    std::ofstream(dir / "play.txt") << Switch("bDataPrivacy") << "dump\n";
    // Run is called directly because the line looked for is logged at info, while RunScript asks
    // for warn.
    const e2e::Result r = e2e::Run({"--headless", "--script", (dir / "play.txt").string(),
                                    "--data-dir", f.data.string(), "--log-level", "info"});
    // Removed before the first ASSERT, so the script's folder goes even when the run failed; the
    // result is already in r.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string file = std::string(CUBETAMER_ASSETS) + "/Resources/Docs/Privacy.html";
    // The match includes the 'not opened' ending, so logging the address alone is not enough.
    EXPECT_NE(r.err.find("privacy policy: file://" + file + " (not opened: no desktop)"),
              std::string::npos)
        << r.err;
    // Reads the very file named in the log, so the button's target and the text checked cannot
    // drift apart.
    const std::string text = e2e::Slurp(file);
    EXPECT_NE(text.find("Nothing leaves your machine"), std::string::npos);
    EXPECT_NE(text.find("prefs.sqlite3"), std::string::npos) << "it says what is kept";
}

}  // namespace
