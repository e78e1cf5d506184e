// The screens' information through scripted play from a fresh install: the in-game strip, the
// first level's lesson until the first capture (and never again after it), the stars of the win
// screen, and the slots that open with the levels.
#include <gtest/gtest.h>

#include "tests/e2e/ScriptedPlay.h"

namespace {

using e2e::Play;
using e2e::RunScript;

// The first map with one Sproutling (monster 0) on each of its steps, so the script knows what
// it aims at whatever the shipped map holds.
std::string FirstMapOfSproutlings() {
    std::ifstream in(std::filesystem::path(CUBETAMER_ASSETS) / "Resources/Maps/Map0.json");
    nlohmann::json map = nlohmann::json::parse(in);
    for (auto& child : map["children"]) {
        if (child["name"] != "Steps") continue;
        for (auto& step : child["children"]) {
            nlohmann::json kept = nlohmann::json::array();
            bool placed = false;
            for (auto& node : step["children"]) {
                const bool isMonster = node.contains("components") && !node["components"].empty() &&
                                       node["components"][0]["type"] == "GenerateMonster";
                if (isMonster && placed) continue;
                if (isMonster) node["components"][0]["id"] = 0, placed = true;
                kept.push_back(node);
            }
            step["children"] = kept;
        }
    }
    return map.dump();
}

struct Install {
    std::filesystem::path data = e2e::TempDir("data");
    std::filesystem::path content =
        e2e::ContentWith({{"Resources/Maps/Map0.json", FirstMapOfSproutlings()}});
    Play Run(const std::string& script) const {
        return RunScript(script, data, {"--assets", content.string(), "--seed", "3"});
    }
    ~Install() {
        std::filesystem::remove_all(data);
        std::filesystem::remove_all(content);
    }
};

TEST(ScreensInPlay, TheFirstLevelTeachesTheCaptureOnceAndTheWinCountsItsStars) {
    const Install install;
    const Play p = install.Run(
        "dump\ntap bPlay\nwait 0.7\ndump\n"
        "point-at Step0/Sproutling\nwait 1.1\ndump\n"
        "up\nwait 1.1\nwait 3\ndown 624 1344\npoint-at Step1/Sproutling\nup\nwait 1.5\ndump\n"
        "wait 25\ndump\nwait 1.5\ndump\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 6u) << p.result.out;

    const auto& home = p.dumps[0];
    EXPECT_TRUE(home["hud"].is_null()) << "the strip belongs to play";
    EXPECT_FALSE(home["lesson"].get<bool>());
    EXPECT_FALSE(home["firstCapture"].get<bool>());
    EXPECT_EQ(home["buttons"][2]["locked"], true) << "slot 2 opens at level 3";

    const auto& play = p.dumps[1];
    EXPECT_EQ(play["hud"]["label"], "Level 1");
    EXPECT_EQ(play["hud"]["dots"], nlohmann::json::parse(R"(["current","ahead"])"));
    EXPECT_TRUE(play["lesson"].get<bool>()) << "the lesson is up at the start of the first level";

    const auto& captured = p.dumps[2];
    EXPECT_EQ(captured["team"][0], 0) << captured.dump();
    EXPECT_FALSE(captured["lesson"].get<bool>()) << "gone with the capture";
    EXPECT_TRUE(captured["firstCapture"].get<bool>());
    EXPECT_EQ(captured["hud"]["dots"], nlohmann::json::parse(R"(["done","current"])"));

    const auto& fighting = p.dumps[3];
    EXPECT_FALSE(fighting["lesson"].get<bool>());

    const auto& won = p.dumps[4];
    ASSERT_EQ(won["state"], "Win") << won.dump();
    EXPECT_EQ(won["stars"]["earned"], nlohmann::json::parse("[true,true,true]"))
        << "won with no knock-out well under 40 s";
    const auto& settled = p.dumps[5];
    EXPECT_EQ(settled["stars"]["popped"], 3) << "each lit star popped once";

    // A later run back on the first level (a player who reset the level by hand): no lesson.
    ASSERT_EQ(install.Run("set-pref LEVEL1 int 1\n").result.exitCode, 0);
    const Play again = install.Run("tap bPlay\nwait 0.2\ndump\n");
    ASSERT_EQ(again.dumps.size(), 1u) << again.result.err;
    EXPECT_EQ(again.dumps[0]["hud"]["label"], "Level 1");
    EXPECT_FALSE(again.dumps[0]["lesson"].get<bool>());
    EXPECT_TRUE(again.dumps[0]["firstCapture"].get<bool>());
}

TEST(ScreensInPlay, ASafariKeepsItsTimeBarAndHidesTheDots) {
    const Install install;
    ASSERT_EQ(install.Run("set-pref LEVEL1 int 3\n").result.exitCode, 0);
    const Play p = install.Run("tap Safari0\nwait 0.1\ntap bPlay\nwait 0.5\ndump\n");
    ASSERT_EQ(p.dumps.size(), 1u) << p.result.err;
    EXPECT_EQ(p.dumps[0]["mapKind"], "Safari");
    EXPECT_EQ(p.dumps[0]["hud"]["label"], "Meadow Safari");
    EXPECT_FALSE(p.dumps[0]["hud"]["dotsShown"].get<bool>());
    EXPECT_EQ(p.dumps[0]["buttons"][2]["locked"], false) << "slot 2 is open at level 3";
}

}  // namespace
