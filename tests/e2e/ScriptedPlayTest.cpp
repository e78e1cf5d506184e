// Scripted play: the real binary driven through its touch input, printing its state.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/e2e/ScriptedPlay.h"

namespace {

using e2e::ContentWith;
using e2e::Play;
using e2e::RunScript;

// One run goes from Home to Playing and back, with a dump in each state, so the three dumps can be
// compared by index. The data folder is fresh, so play starts at level 1.
TEST(ScriptedPlay, PlayAndBackKeepTheLevelAndTheMap) {
    const auto data = e2e::TempDir("data");
    const Play p =
        RunScript("wait 0.5\ndump\ntap bPlay\ndump\ntap MenuGame/bBack\nwait 0.1\ndump\n", data);
    // ASSERT rather than EXPECT: a failure here leaves the test before p.dumps is indexed past its
    // end.
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 3u) << p.result.out;
    EXPECT_EQ(p.dumps[0]["state"], "Home");
    EXPECT_EQ(p.dumps[0]["screens"], nlohmann::json::array({"TeamPanel", "MenuHome"}));
    EXPECT_EQ(p.dumps[0]["map"], "Maps/Map0");
    EXPECT_EQ(p.dumps[1]["state"], "Playing");
    EXPECT_EQ(p.dumps[1]["screens"], nlohmann::json::array({"TeamPanel", "MenuGame"}));
    // The size is asserted first because reading element 0 of an empty const JSON array is
    // undefined behaviour.
    ASSERT_EQ(p.dumps[1]["reports"].size(), 1u);
    EXPECT_EQ(p.dumps[1]["reports"][0]["event"], "start");
    EXPECT_EQ(p.dumps[2]["state"], "Home");
    EXPECT_EQ(p.dumps[2]["level"], 1);
    EXPECT_EQ(p.dumps[2]["map"], "Maps/Map0");
    std::filesystem::remove_all(data);
}

TEST(ScriptedPlay, HoldPressesTheScreensCentreForItsSecondsThenLifts) {
    const auto data = e2e::TempDir("data");
    // Slot 0's empty cube is in the hand: a press fires its laser.
    const Play p = RunScript("tap bPlay\nwait 0.7\ndump\nhold 0.5\ndump\nup\n", data);
    // The exit code is not expected to be 0 here: the script is meant to fail on its last line,
    // after both dumps are printed.
    ASSERT_EQ(p.dumps.size(), 2u) << p.result.out;
    // hold 0.5 must take exactly 30 frames, which makes a scripted second 60 frames; an extra
    // frame spent on the press or the lift would break the equality.
    EXPECT_EQ(p.dumps[1]["frame"].get<int>() - p.dumps[0]["frame"].get<int>(), 30)
        << "half a second of frames";
    // A dump holds the sounds since the previous dump, so this one comes from the hold and not
    // from the start of play.
    EXPECT_TRUE(e2e::Played(p.dumps[1], "LaserSummon"))
        << "the finger went down: " << p.dumps[1].dump();
    // The script's closing 'up' is the probe: if hold had left the finger down, that command would
    // be accepted and the run would not end with 2.
    EXPECT_EQ(p.result.exitCode, 2) << "the finger is up again after the hold";
    EXPECT_NE(p.result.err.find("'up' needs the finger down first"), std::string::npos)
        << p.result.err;
    std::filesystem::remove_all(data);
}

// A level set at home builds that level's map at once, as the next launch would; the level
// played and left with back keeps its map.
TEST(ScriptedPlay, ALevelWrittenAtHomeBuildsThatLevelsMapAndABackKeepsIt) {
    const auto data = e2e::TempDir("data");
    // The short waits after set-pref give the game a few frames to notice the new level before the
    // dump; no restart is involved.
    const Play p = RunScript(
        "set-pref LEVEL1 int 2\nwait 0.1\ndump\ntap bPlay\ntap bBack\ndump\n"
        "set-pref LEVEL1 int 5\nwait 0.1\ndump\n",
        data);
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 3u);
    EXPECT_EQ(p.dumps[0]["level"], 2);
    // Levels count from 1 and map names from 0: level 1 shows Maps/Map0, level 2 shows Maps/Map1.
    EXPECT_EQ(p.dumps[0]["map"], "Maps/Map1");
    EXPECT_EQ(p.dumps[1]["map"], "Maps/Map1") << "a back keeps the map";
    EXPECT_EQ(p.dumps[2]["mapKind"], "Stadium") << "a stadium level plays the stadium";
    std::filesystem::remove_all(data);
}

TEST(ScriptedPlay, TheSettingsPanelOpensAndClosesOverTheHomeScreen) {
    const auto data = e2e::TempDir("data");
    // While the panel is up it takes every touch: the play button below it cannot be reached.
    const Play p = RunScript(
        "tap bSetting\nwait 0.2\ntap bPlay\nwait 0.1\ndump\ntap bClose\nwait 0.2\ntap bPlay\nwait "
        "0.1\ndump\n",
        data);
    // Exit code 0 also shows that the covered play button still counts as shown; otherwise the
    // first 'tap bPlay' would have stopped the script with code 2.
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 2u);
    EXPECT_EQ(p.dumps[0]["state"], "Home");
    EXPECT_TRUE(e2e::Shown(p.dumps[0], "Settings")) << p.dumps[0]["screens"];
    // The same tap works once the panel is closed, so the earlier one was held back by the panel
    // and did not simply miss the button.
    EXPECT_EQ(p.dumps[1]["state"], "Playing");
    EXPECT_FALSE(e2e::Shown(p.dumps[1], "Settings"));
    std::filesystem::remove_all(data);
}

TEST(ScriptedPlay, TheSameSeedPrintsTheSameDumps) {
    const std::string script = "wait 1\ndump\ntap bPlay\nwait 2\ndump\n";
    // Two folders, so that the second run cannot start from anything the first one stored.
    const auto a = e2e::TempDir("data"), b = e2e::TempDir("data");
    const Play first = RunScript(script, a, {"--seed", "42"});
    const Play second = RunScript(script, b, {"--seed", "42"});
    ASSERT_EQ(first.result.exitCode, 0) << first.result.err;
    // The raw output is compared, not parsed values, so a difference in any printed field or in
    // its formatting fails.
    EXPECT_EQ(first.result.out, second.result.out);
    // Without this count, two runs that both printed nothing would pass as equal.
    EXPECT_EQ(first.dumps.size(), 2u);
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

// Two steps with nothing on them but their standing points.
constexpr const char* EMPTY_STEPS = R"({"components": [{"type": "Map"}], "children": [
  {"name": "Steps", "components": [{"type": "Steps"}], "children": [
    {"name": "Step0", "components": [{"type": "Step", "jumpDuration": 1}], "children": [{"name": "Stand"}]},
    {"name": "Step1", "position": [0, 1, 20], "components": [{"type": "Step", "jumpDuration": 1}],
     "children": [{"name": "Stand"}]}]}]})";

TEST(ScriptedPlay, AMapOfEmptyStepsIsWonAndTheNextLevelFollows) {
    const auto data = e2e::TempDir("data");
    // Only level 1's map is replaced. The rest of the copied content stays as shipped, including
    // the Maps/Map1 that follows the win.
    const auto content = ContentWith({{"Resources/Maps/Map0.json", EMPTY_STEPS}});
    const Play p = RunScript("tap bPlay\nwait 5\ndump\ntap bNext\nwait 0.1\ndump\n", data,
                             {"--assets", content.string()});
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 2u) << p.result.out;
    const auto& won = p.dumps[0];
    EXPECT_EQ(won["state"], "Win");
    // The level has already moved from 1 to 2 while the win screen is up, but the map changes only
    // after bNext is tapped.
    EXPECT_EQ(won["level"], 2);
    EXPECT_EQ(won["map"], "Maps/Map0") << "the map just won is still the map shown";
    EXPECT_EQ(won["mapKind"], "Map");
    // Steps count from 0, so 1 is Step1, the last of the two.
    EXPECT_EQ(won["step"], 1);
    EXPECT_EQ(won["screens"], nlohmann::json::array({"TeamPanel", "MenuWin"}));
    EXPECT_NE(std::find(won["sounds"].begin(), won["sounds"].end(), "Win"), won["sounds"].end())
        << won.dump();
    // Index 2 is z. Step1 lies at z 20 and its Stand adds no offset, so the character must end at
    // 20; the tolerance absorbs rounding.
    EXPECT_NEAR(won["character"]["position"][2].get<double>(), 20, 1e-3)
        << "on the last standing point";
    // The start of play and its end give one report apiece; 'complete' in the second tells a win
    // from a loss.
    ASSERT_EQ(won["reports"].size(), 2u);
    EXPECT_EQ(won["reports"][1]["complete"], true);
    EXPECT_EQ(p.dumps[1]["state"], "Home");
    EXPECT_EQ(p.dumps[1]["map"], "Maps/Map1");
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(content);
}

TEST(ScriptedPlay, AnEnemysBlowLosesTheLevelAndRetryRebuildsTheSameMap) {
    const auto data = e2e::TempDir("data");
    // Past the first capture: the first level's monster no longer waits.
    ASSERT_EQ(RunScript("set-pref FIRSTCAPTURE1 int 1\n", data).result.exitCode, 0);
    // A second run in the same folder, so it starts with the preference the first run stored. The
    // seed is fixed to keep the fight repeatable.
    const Play p =
        RunScript("tap bPlay\nwait 6\ndump\ntap bRetry\nwait 0.1\ndump\n", data, {"--seed", "5"});
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 2u) << p.result.out;
    const auto& lost = p.dumps[0];
    EXPECT_EQ(lost["state"], "Lose");
    EXPECT_EQ(lost["screens"], nlohmann::json::array({"TeamPanel", "MenuLose"}));
    EXPECT_NE(std::find(lost["sounds"].begin(), lost["sounds"].end(), "Lose"), lost["sounds"].end())
        << lost.dump();
    EXPECT_NE(std::find(lost["haptics"].begin(), lost["haptics"].end(), "HeavyImpact"),
              lost["haptics"].end());
    // Guards the reads of element 0 below.
    ASSERT_FALSE(lost["monsters"].empty());
    EXPECT_TRUE(lost["monsters"][0]["active"]);
    EXPECT_EQ(lost["monsters"][0]["target"], "Player") << "the enemy went for the player";
    ASSERT_EQ(lost["reports"].size(), 2u);
    EXPECT_EQ(lost["reports"][1]["complete"], false);
    const auto& retried = p.dumps[1];
    EXPECT_EQ(retried["state"], "Home");
    // A loss leaves the level at 1, where a win would have raised it to 2.
    EXPECT_EQ(retried["level"], 1);
    EXPECT_EQ(retried["map"], "Maps/Map0");
    // This monster was active in the dump of the loss, so finding it inactive shows that the map
    // was rebuilt and not resumed.
    EXPECT_FALSE(retried["monsters"][0]["active"]) << "a fresh map waits for play";
    std::filesystem::remove_all(data);
}

// One failing script. 'name' becomes the suffix of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct BadScript {
    const char* name;
    const char* script;
    const char* message;
};

class BadScripts : public ::testing::TestWithParam<BadScript> {};

// The message is searched for as a part of stderr, since the script's temporary folder differs
// between runs; RunScript names the file play.txt, which is why the expected texts can begin with
// that.
TEST_P(BadScripts, ExitWithCodeTwoNamingTheLine) {
    const auto data = e2e::TempDir("data");
    const Play p = RunScript(GetParam().script, data);
    EXPECT_EQ(p.result.exitCode, 2) << p.result.err;
    EXPECT_NE(p.result.err.find(GetParam().message), std::string::npos) << p.result.err;
    std::filesystem::remove_all(data);
}

// The line in a message counts blank lines and comments: 'fly' follows a wait and a comment and is
// reported at 3, 'frames' follows one empty line and is reported at 2. A button that exists but is
// hidden, such as bNext at home, gets the same message as one that does not exist. 1e308 is a
// valid double and 1e19 is above the signed 64-bit maximum of about 9.2e18, so both are numbers
// that must be refused for their range, not as bad text.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScripts,
    ::testing::Values(
        BadScript{"unknown_command", "wait 1\n# fine\nfly away\n",
                  "play.txt:3: unknown command 'fly'"},
        BadScript{"bad_number", "wait soon\n", "play.txt:1: 'soon' is not a number"},
        BadScript{"missing_argument", "\nframes\n",
                  "play.txt:2: 'frames' takes 1 argument(s), got 0"},
        BadScript{"unknown_button", "wait 0.1\ntap bFly\n", "play.txt:2: no shown button 'bFly'"},
        BadScript{"hidden_button", "tap bNext\n", "play.txt:1: no shown button 'bNext'"},
        BadScript{"wait_out_of_range", "wait 1e308\n", "play.txt:1: '1e308' is out of range"},
        BadScript{"frames_out_of_range", "frames 1e19\n", "play.txt:1: '1e19' is out of range"},
        BadScript{"bad_pref_type", "set-pref LEVEL1 long 3\n",
                  "play.txt:1: unknown value type 'long'"},
        BadScript{"unknown_target", "wait 0.1\npoint-at Nobody\n",
                  "play.txt:2: no object 'Nobody' to point at"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
