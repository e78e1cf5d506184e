// Capture and team through scripted play: the laser, the throw, the release, the come-back, the
// recall, the refusal of monsters that cannot be tamed, knocked-out slots and the unlock button,
// each from a fresh data folder.
#include <gtest/gtest.h>

#include "tests/e2e/ScriptedPlay.h"

namespace {

using e2e::ContentWith;
using e2e::MonsterAt;
using e2e::Play;
using e2e::Played;
using e2e::RunScript;

// The first map of the shipped content with the monster ids of its steps replaced (one list per
// step, the placeholders kept in order; a shorter list drops the rest). With `farFirstStep` the
// first step's monsters stand at the far end of its platform, giving the test time before they
// reach the trainer.
std::string FirstMapWith(const std::vector<std::vector<int>>& ids, bool farFirstStep) {
    std::ifstream in(std::filesystem::path(CUBETAMER_ASSETS) / "Resources/Maps/Map0.json");
    nlohmann::json map = nlohmann::json::parse(in);
    for (auto& child : map["children"]) {
        if (child["name"] != "Steps") continue;
        for (size_t s = 0; s < child["children"].size() && s < ids.size(); ++s) {
            auto& nodes = child["children"][s]["children"];
            nlohmann::json kept = nlohmann::json::array();
            size_t placeholder = 0;
            for (auto& node : nodes) {
                const bool isMonster = node.contains("components") && !node["components"].empty() &&
                                       node["components"][0]["type"] == "GenerateMonster";
                if (!isMonster) {
                    kept.push_back(node);
                } else if (placeholder < ids[s].size()) {
                    node["components"][0]["id"] = ids[s][placeholder++];
                    if (farFirstStep && s == 0) node["position"][2] = 23;
                    kept.push_back(node);
                }
            }
            nodes = kept;
        }
    }
    return map.dump();
}

// Monster ids per step of the first map.
using StepIds = std::vector<std::vector<int>>;

struct Fixture {
    std::filesystem::path data = e2e::TempDir("data");
    std::filesystem::path content;
    explicit Fixture(const StepIds& steps, bool farFirstStep = false) {
        content = ContentWith({{"Resources/Maps/Map0.json", FirstMapWith(steps, farFirstStep)}});
    }
    Play Run(const std::string& script) const {
        return RunScript(script, data, {"--assets", content.string(), "--seed", "3"});
    }
    Fixture(const Fixture&) = delete;
    ~Fixture() {
        std::filesystem::remove_all(data);
        std::filesystem::remove_all(content);
    }
};

// A team monster in slot 0, stored the way the game stores it, by a player past the first
// capture (the lesson's monster waits for one); the team is read when the game starts, so this
// is a run of its own before the one under test.
constexpr const char* SLOT0_HOLDS_SPROUTLING =
    "set-pref MONSTERS1 string [0,-1,-1,-1,-1]\nset-pref FIRSTCAPTURE1 int 1\n";

TEST(Capture, TheFirstLevelFromAFreshInstall) {
    const Fixture f(StepIds{{0}, {0}});
    const Play p = f.Run(
        "tap bPlay\nwait 0.7\ndump\n"
        "point-at Step0/Sproutling\nwait 1.1\ndump\n"
        "up\nwait 1.1\ndump\n"
        "wait 3\ndown 624 1344\npoint-at Step1/Sproutling\nup\nwait 1.5\ndump\n"
        "wait 25\ndump\ntap bNext\nwait 0.1\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 5u) << p.result.out;

    const auto& ready = p.dumps[0];
    EXPECT_EQ(ready["playerState"], "Capture") << "slot 0's empty cube is in the hand";
    EXPECT_EQ(ready["held"]["cubeId"], 0);
    EXPECT_TRUE(ready["held"]["monsterId"].is_null());

    const auto& captured = p.dumps[1];
    EXPECT_EQ(captured["team"][0], 0) << "slot 0 holds the captured kind";
    EXPECT_EQ(MonsterAt(captured, "Step0/Sproutling"), nullptr) << "the wild monster is gone";
    EXPECT_TRUE(Played(captured, "LaserSummon"));
    EXPECT_TRUE(Played(captured, "ComeBack"));
    EXPECT_EQ(captured["playerState"], "ChangingItem");

    const auto& loaded = p.dumps[2];
    EXPECT_EQ(loaded["held"]["monsterId"], 0) << "the cube is loaded a second later";
    EXPECT_EQ(loaded["playerState"], "Throw");
    EXPECT_TRUE(Played(loaded, "Gotcha !"));

    const auto& released = p.dumps[3];
    EXPECT_EQ(released["step"], 1) << "the cleared step sent the trainer on";
    ASSERT_TRUE(released["allies"][0].is_string()) << released.dump();
    const nlohmann::json* ally = MonsterAt(released, released["allies"][0].get<std::string>());
    ASSERT_NE(ally, nullptr);
    EXPECT_FALSE((*ally)["enemy"].get<bool>());
    EXPECT_DOUBLE_EQ((*ally)["maxHp"].get<double>(), 4.5) << "1.5 times the template's health";
    EXPECT_TRUE(Played(released, "Launch"));
    EXPECT_TRUE(Played(released, "CallMonster"));

    const auto& won = p.dumps[4];
    EXPECT_EQ(won["state"], "Win") << won.dump();
    EXPECT_EQ(won["level"], 2);

    // The team was stored when the next map was made: a new run starts with it.
    const Play again = f.Run("dump\n");
    ASSERT_EQ(again.dumps.size(), 1u) << again.result.err;
    EXPECT_EQ(again.dumps[0]["team"], nlohmann::json::array({0, -1, -1, -1, -1}));
}

TEST(Capture, ACubeThatTouchesNothingComesBackAndCanBeThrownAgain) {
    const Fixture f(StepIds{{2}}, true);
    ASSERT_EQ(f.Run(SLOT0_HOLDS_SPROUTLING).result.exitCode, 0);
    const Play p = f.Run(
        "tap bPlay\nwait 0.7\ndump\n"
        // Straight up into the sky: nothing to touch for two seconds.
        "down 624 1344\ndrag 0 500 0.2\nup\nwait 0.5\ndump\nwait 2.3\ndump\n"
        "down 624 1344\npoint-at Step0/Verdantaur\nup\nwait 1.5\ndump\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 4u) << p.result.out;
    EXPECT_EQ(p.dumps[0]["playerState"], "Throw");
    EXPECT_EQ(p.dumps[0]["held"]["monsterId"], 0);

    const auto& flying = p.dumps[1];
    EXPECT_EQ(flying["playerState"], "ThrowItem");
    EXPECT_GT(flying["character"]["euler"][0].get<double>(), 300) << "aimed upwards";
    for (const auto& b : flying["buttons"])
        EXPECT_FALSE(b["enabled"].get<bool>()) << "no slot while a cube flies";

    const auto& back = p.dumps[2];
    EXPECT_EQ(back["playerState"], "Throw") << back.dump();
    EXPECT_EQ(back["held"]["monsterId"], 0);
    EXPECT_TRUE(back["allies"][0].is_null());

    const auto& released = p.dumps[3];
    EXPECT_TRUE(released["allies"][0].is_string())
        << "it still releases its monster: " << released.dump();
}

TEST(Capture, MonstersThatCannotBeTamedGetTheCrossAndTheSlotStaysEmpty) {
    struct Case {
        int id;
        const char* object;
    };
    for (const Case& c : {Case{5, "Step0/Glacitan"}, Case{1, "Step0/Thornback"}}) {
        const Fixture f(StepIds{{c.id}});
        const Play p =
            f.Run("tap bPlay\nwait 0.7\npoint-at " + std::string(c.object) + "\nwait 1.3\ndump\n");
        ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
        ASSERT_EQ(p.dumps.size(), 1u) << p.result.out;
        const auto& d = p.dumps[0];
        EXPECT_EQ(d["team"][0], -1) << c.object;
        EXPECT_NE(MonsterAt(d, c.object), nullptr) << c.object << " is still there";
        EXPECT_EQ(d["playerState"], "Capture") << "the player may try again";
        EXPECT_TRUE(d["held"]["monsterId"].is_null());
        EXPECT_FALSE(Played(d, "ComeBack"));
    }
}

TEST(Capture, ATeamMonsterOnTheFieldIsRecalledByItsButton) {
    const Fixture f(StepIds{{2}}, true);
    ASSERT_EQ(f.Run(SLOT0_HOLDS_SPROUTLING).result.exitCode, 0);
    const Play p = f.Run(
        "tap bPlay\nwait 0.7\ndown 624 1344\npoint-at Step0/Verdantaur\nup\nwait 1.6\ndump\n"
        "tap bSlot0\nwait 0.7\ndump\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 2u) << p.result.out;
    const auto& fighting = p.dumps[0];
    ASSERT_TRUE(fighting["allies"][0].is_string()) << fighting.dump();
    const std::string ally = fighting["allies"][0];
    EXPECT_EQ(fighting["buttons"][0]["icon"], "portrait");

    const auto& recalled = p.dumps[1];
    EXPECT_EQ(MonsterAt(recalled, ally), nullptr) << "the ally left the field: " << recalled.dump();
    EXPECT_EQ(recalled["held"]["monsterId"], 0) << "the cube holds the recalled monster";
    EXPECT_EQ(recalled["held"]["cubeId"], 0);
    EXPECT_EQ(recalled["playerState"], "Throw");
    EXPECT_EQ(recalled["buttons"][0]["icon"], "tinted");
    EXPECT_TRUE(Played(recalled, "ComeBack"));
}

TEST(Capture, ATeamMonsterThatFallsMarksItsButtonKnockedOut) {
    // One of the shipped strong monsters against a weak team monster.
    const Fixture f(StepIds{{2}}, true);
    ASSERT_EQ(f.Run(SLOT0_HOLDS_SPROUTLING).result.exitCode, 0);
    const Play p = f.Run(
        "tap bPlay\nwait 0.7\ndown 624 1344\npoint-at Step0/Verdantaur\nup\nwait 2.5\ndump\n"
        "wait 6\ndump\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 2u) << p.result.out;
    ASSERT_TRUE(p.dumps[0]["allies"][0].is_string()) << p.dumps[0].dump();
    EXPECT_FALSE(p.dumps[0]["buttons"][0]["ko"].get<bool>());
    const auto& fallen = p.dumps[1];
    const nlohmann::json* ally = MonsterAt(fallen, p.dumps[0]["allies"][0].get<std::string>());
    EXPECT_TRUE(ally == nullptr || !(*ally)["alive"].get<bool>()) << fallen.dump();
    EXPECT_TRUE(fallen["buttons"][0]["ko"].get<bool>()) << fallen.dump();
    EXPECT_FALSE(fallen["buttons"][0]["enabled"].get<bool>());
}

TEST(Capture, TheUnlockButtonAddsASlotStoredWithTheNextMap) {
    const Fixture f(StepIds{{0}});
    const Play p = f.Run("tap bUnlockSlot\ndump\ntap bPlay\nwait 0.2\ntap bBack\nwait 0.1\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 1u);
    EXPECT_EQ(p.dumps[0]["team"].size(), 6u);
    ASSERT_EQ(p.dumps[0]["buttons"].size(), 6u);
    EXPECT_EQ(p.dumps[0]["buttons"][5]["slot"], 5);
    EXPECT_EQ(p.dumps[0]["allies"].size(), 6u) << "the map keeps one entry per slot";

    const Play again = f.Run("dump\n");
    ASSERT_EQ(again.dumps.size(), 1u) << again.result.err;
    EXPECT_EQ(again.dumps[0]["team"].size(), 6u);
    EXPECT_EQ(again.dumps[0]["buttons"].size(), 6u);
}

TEST(Capture, TheReadmeExampleCapturesTheFirstLevelsMonster) {
    // The finger goes down before the cube is in the hand; the laser starts when it arrives,
    // 0.5 s after Play, and tames the monster one second later.
    const auto data = e2e::TempDir("data");
    const Play p = RunScript("tap bPlay\npoint-at Step0/Sproutling\nwait 2\nup\ndump\n", data);
    std::filesystem::remove_all(data);
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 1u) << p.result.out;
    const auto& d = p.dumps[0];
    EXPECT_EQ(d["team"][0], 0) << d.dump();
    EXPECT_EQ(MonsterAt(d, "Step0/Sproutling"), nullptr) << "the wild monster is gone";
    EXPECT_TRUE(Played(d, "LaserSummon"));
    EXPECT_TRUE(Played(d, "ComeBack"));
}

// The first level from a fresh install is a lesson: its monster waits where it stands until the
// first capture, and the laser forgives an aim a few degrees off. A finger held straight ahead,
// or dragged sideways within a band of about 60 pixels of the 1248-pixel screen, tames it; a
// drag well off it does not.
TEST(Capture, TheLessonWaitsForTheTrainerAndASidewaysAimNearTheMonsterCaptures) {
    struct Case {
        int dx;  // pixels of sideways drag before the laser's second
        bool captures;
    };
    const Case cases[] = {{0, true}, {-28, true}, {28, true}, {-90, false}, {90, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        const auto data = e2e::TempDir("data");
        const Play p = RunScript("tap bPlay\nwait 12\ndump\ndown 624 1344\ndrag " +
                                     std::to_string(c.dx) + " 0 0.2\nwait 1.6\ndump\n",
                                 data);
        std::filesystem::remove_all(data);
        ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
        ASSERT_EQ(p.dumps.size(), 2u) << p.result.out;
        const auto& idle = p.dumps[0];
        EXPECT_EQ(idle["state"], "Playing") << "twelve idle seconds lose nothing";
        const nlohmann::json* wild = MonsterAt(idle, "Step0/Sproutling");
        ASSERT_NE(wild, nullptr);
        EXPECT_NEAR((*wild)["position"][2].get<double>(), 17, 0.05) << "it waited where it stood";
        EXPECT_EQ(p.dumps[1]["team"][0] == 0, c.captures) << p.dumps[1].dump();
        EXPECT_EQ(p.dumps[1]["state"], "Playing");
    }
}

}  // namespace
