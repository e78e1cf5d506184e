// The first stadium (level 5) through scripted play, each from a fresh data folder: the intro's
// timeline, a laser on a trainer's monster, a battle won round by round, and a loss with both
// choices of the revenge offer.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/ScriptedPlay.h"

namespace {

using e2e::MonsterAt;
using e2e::Play;
using e2e::Played;
using e2e::RunScript;
using e2e::Shown;

// The first stadium's level, with `team` when given.
struct Stadium : e2e::StoredGame {
    explicit Stadium(const std::string& team = "") : StoredGame(5, team, "3") {}
};

// Taps a slot button where a finger would, not by name: once the trainer is beaten the panel is
// gone, and a tap on the empty screen is harmless.
std::string TapSlot(int slot) {
    std::ostringstream s;
    s << "down " << 119 + 202 * slot << " 150\nup\n";
    return s.str();
}

TEST(Stadium, TheIntroShowsTheTrainerThenTheFirstRoundArrives) {
    const Stadium s;
    // tap bPlay enters Playing on its second frame; the waits below count from there.
    const Play p = s.Run(
        "dump\ntap bPlay\nwait 0.1\ndump\nwait 5.3\ndump\nwait 0.2\ndump\n"
        "wait 2.4\ndump\nwait 0.2\ndump\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 6u) << p.result.out;
    const auto& home = p.dumps[0];
    EXPECT_EQ(home["mapKind"], "Stadium");
    EXPECT_EQ(home["trainer"], nlohmann::json({{"name", "Rocco"},
                                               {"round", -1},
                                               {"rounds", 3},
                                               {"active", false},
                                               {"defeated", false},
                                               {"monsters", 0}}));
    EXPECT_EQ(home["camera"], "GameplayCamera");

    const auto& intro = p.dumps[1];
    EXPECT_EQ(intro["camera"], "TrainerCam");
    EXPECT_FALSE(Shown(intro, "TeamPanel")) << "no throwing during the intro";
    EXPECT_TRUE(Played(intro, "BattleIntro"));

    EXPECT_FALSE(Shown(p.dumps[2], "TeamPanel")) << "5.4 s";
    EXPECT_TRUE(Shown(p.dumps[3], "TeamPanel")) << "5.6 s: the panel is back";
    EXPECT_EQ(p.dumps[3]["trainer"]["round"], 0);

    const auto& before = p.dumps[4];  // 8.0 s
    EXPECT_EQ(before["trainer"]["monsters"], 0) << before.dump();
    EXPECT_EQ(before["camera"], "GameplayCamera") << "the first throw's cut is over";
    EXPECT_TRUE(Played(before, "Launch"));
    const auto& after = p.dumps[5];  // 8.2 s
    EXPECT_EQ(after["trainer"]["monsters"], 2) << "the first round's pair" << after.dump();
    EXPECT_TRUE(after["trainer"]["active"].get<bool>());
    EXPECT_TRUE(Played(after, "CallMonster"));
    const nlohmann::json* sent = MonsterAt(after, "MonstersTeam/Sproutling");
    ASSERT_NE(sent, nullptr) << after.dump();
    EXPECT_TRUE((*sent)["enemy"].get<bool>());
    EXPECT_TRUE((*sent)["onStep"].get<bool>()) << "the trainer's monsters are the step's enemies";
}

TEST(Stadium, ALaserOnATrainersMonsterGivesTheCrossAndNoCapture) {
    const Stadium s("[-1,-1,-1,-1,-1]");
    const Play p =
        s.Run("tap bPlay\nwait 8.3\npoint-at MonstersTeam/Sproutling\nwait 1.3\ndump\nup\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 1u) << p.result.out;
    const auto& d = p.dumps[0];
    EXPECT_EQ(d["playerState"], "Capture") << "the empty cube fires the laser";
    EXPECT_EQ(d["team"][0], -1) << "nothing tamed";
    EXPECT_NE(MonsterAt(d, "MonstersTeam/Sproutling"), nullptr) << "the monster is still out";
    EXPECT_FALSE(Played(d, "Gotcha !"));
    EXPECT_TRUE(Played(d, "LaserTouchMonster")) << "the laser did reach it";
}

TEST(Stadium, BeatingEveryRoundDefeatsTheTrainerAndWinsTheLevel) {
    // A team the first levels let a player tame and evolve at home; each slot in turn is thrown
    // straight ahead.
    const Stadium s("[2,4,2,4,2]");
    std::string script = "tap bPlay\nwait 5.6\n";
    for (int cycle = 0; cycle < 8; ++cycle) {
        for (int slot = 0; slot < 5; ++slot)
            script +=
                TapSlot(slot) + "wait 0.7\ndown 624 1300\ndrag 0 30 0.1\nup\nwait 1.2\ndump\n";
    }
    const Play p = s.Run(script);
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_FALSE(p.dumps.empty());
    std::vector<int> rounds;
    bool cheered = false;
    size_t won = p.dumps.size();
    for (size_t i = 0; i < p.dumps.size(); ++i) {
        const auto& d = p.dumps[i];
        const int round = d["trainer"]["round"];
        if (rounds.empty() || rounds.back() != round) rounds.push_back(round);
        cheered = cheered || Played(d, "PublicEnjoy");
        if (d["state"] == "Win" && won == p.dumps.size()) won = i;
        EXPECT_NE(d["state"], "Lose") << d.dump();
    }
    EXPECT_EQ(rounds, (std::vector<int>{0, 1, 2})) << "every round fought, in order";
    ASSERT_LT(won, p.dumps.size()) << p.dumps.back().dump();
    const auto& w = p.dumps[won];
    EXPECT_EQ(w["level"], 6);
    EXPECT_TRUE(w["trainer"]["defeated"].get<bool>());
    EXPECT_EQ(w["trainer"]["monsters"], 0);
    EXPECT_EQ(w["camera"], "TrainerCam") << "the closing shot on the beaten trainer";
    EXPECT_TRUE(cheered) << "the crowd cheers the defeat";
    EXPECT_EQ(w["reports"].back(),
              nlohmann::json({{"event", "end"}, {"level", 5}, {"complete", true}}))
        << w.dump();
}

TEST(Stadium, ALossOffersRevengeOrTheNextLevel) {
    // Nobody throws: the first round's monster walks up to the trainer.
    const std::string lose = "tap bPlay\nwait 20\ndump\n";
    struct Case {
        const char* button;
        int level;
        const char* mapKind;
    };
    for (const Case& c :
         {Case{"MenuRevenge/bRevenge", 5, "Stadium"}, Case{"MenuRevenge/bNext", 6, "Map"}}) {
        const Stadium s;
        const Play p = s.Run(lose + "tap " + c.button + "\nwait 0.1\ndump\n");
        ASSERT_EQ(p.result.exitCode, 0) << c.button << ": " << p.result.err;
        ASSERT_EQ(p.dumps.size(), 2u) << p.result.out;
        const auto& lost = p.dumps[0];
        ASSERT_EQ(lost["state"], "Lose") << lost.dump();
        EXPECT_TRUE(Shown(lost, "MenuRevenge"));
        EXPECT_EQ(lost["level"], 5);

        const auto& home = p.dumps[1];
        EXPECT_EQ(home["state"], "Home") << c.button;
        EXPECT_EQ(home["level"], c.level) << c.button;
        EXPECT_EQ(home["mapKind"], c.mapKind) << c.button;
        if (c.level == 5) {
            EXPECT_EQ(home["trainer"]["name"], "Rocco") << "the same trainer again";
            EXPECT_EQ(home["trainer"]["round"], -1) << "from the start";
        } else {
            EXPECT_TRUE(home["trainer"].is_null()) << home.dump();
        }
        EXPECT_FALSE(Shown(home, "MenuRevenge"));
    }
    // With the revenge offer up, the retry button is not there to tap.
    const Stadium s;
    const Play p = s.Run(lose + "tap bRetry\n");
    EXPECT_EQ(p.result.exitCode, 2) << p.result.err;
    EXPECT_NE(p.result.err.find("no shown button 'bRetry'"), std::string::npos) << p.result.err;
}

}  // namespace
