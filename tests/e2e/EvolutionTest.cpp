// The evolution screen through scripted play, each from a fresh data folder: a team slot opens
// the stage at home, a finger held on the screen evolves the monster in two phases, lifting it in
// the first cancels and in the second does not, and the stage closes 4 s after completion with
// the new form stored in the team.
#include <gtest/gtest.h>

#include "tests/e2e/ScriptedPlay.h"

namespace {

using e2e::Play;
using e2e::Played;
using e2e::Shown;
using e2e::StoredGame;

// Home, the first slot tapped: the stage is up and the cube reaches the hand 0.5 s later.
const char* OPEN = "wait 0.5\ntap bSlot0\nwait 0.7\n";

int Count(const nlohmann::json& dump, const std::string& sound) {
    return static_cast<int>(std::count(dump["sounds"].begin(), dump["sounds"].end(), sound));
}

TEST(Evolution, HeldToTheEndEvolvesCelebratesAndClosesFourSecondsAfterCompletion) {
    const StoredGame game(2, "[0,-1]", "5");
    // The press begins at the first dump (T); the evolution takes 5 s.
    const Play p = game.Run(std::string(OPEN) +
                            "dump\nhold 4.9\ndump\nhold 1.1\ndump\nwait 1.2\ndump\nwait 1.6\ndump\n"
                            "wait 0.4\ndump\nwait 0.6\ndump\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 7u) << p.result.out;
    const auto& open = p.dumps[0];
    EXPECT_EQ(open["evolution"], nlohmann::json({{"monster", 0}, {"phase", 0}, {"complete", false},
                                                 {"scale", 1}}));
    EXPECT_EQ(open["camera"], "EvolutionCam");
    EXPECT_TRUE(Shown(open, "TutoEvolution")) << "no evolved form in the team: the hint shows";
    EXPECT_FALSE(Shown(open, "TeamPanel"));
    EXPECT_FALSE(Shown(open, "MenuHome"));
    EXPECT_EQ(open["held"]["kind"], "CapturePipe");
    EXPECT_TRUE(Played(open, "Monster0")) << "the monster cries as the stage opens";

    const auto& before = p.dumps[1];  // T + 4.9: still evolving
    EXPECT_EQ(before["evolution"]["phase"], 2);
    EXPECT_FALSE(before["evolution"]["complete"].get<bool>());
    EXPECT_FALSE(Shown(before, "TutoEvolution")) << "the first press hides the hint";
    EXPECT_EQ(before["team"], nlohmann::json::parse("[0,-1]"));

    const auto& done = p.dumps[2];  // T + 6: complete
    EXPECT_TRUE(done["evolution"]["complete"].get<bool>());
    EXPECT_EQ(done["evolution"]["monster"], 1);
    EXPECT_EQ(done["team"], nlohmann::json::parse("[1,-1]"));
    EXPECT_EQ(Count(done, "EvolutionSuccess"), 1);
    EXPECT_FALSE(Played(done, "Monster1")) << "the new form cries 2 s after completion, not at once";

    EXPECT_TRUE(Played(p.dumps[3], "Monster1"));  // T + 7.2
    EXPECT_TRUE(Shown(p.dumps[4], "Evolution")) << "T + 8.8: still on the stage";
    const auto& home = p.dumps[5];  // T + 9.2
    EXPECT_EQ(home["evolution"], nullptr);
    EXPECT_TRUE(Shown(home, "MenuHome"));
    EXPECT_TRUE(Shown(home, "TeamPanel"));
    EXPECT_EQ(home["camera"], "GameplayCamera");
    EXPECT_EQ(home["state"], "Home");
    EXPECT_EQ(p.dumps[6]["held"]["kind"], "CapturePipe") << "home again with a cube in the hand";

    // Stored: the next run starts with the new form, and plays.
    const Play next = game.Run("dump\ntap bPlay\nwait 1\ndump\n");
    ASSERT_EQ(next.dumps.size(), 2u) << next.result.err;
    EXPECT_EQ(next.dumps[0]["team"], nlohmann::json::parse("[1,-1]"));
    EXPECT_EQ(next.dumps[1]["state"], "Playing");
}

TEST(Evolution, ReleasedInTheFirstPhaseCancelsAndANewPressStartsAgain) {
    const StoredGame game(2, "[0,-1]", "5");
    const Play p = game.Run(std::string(OPEN) +
                            "hold 1\nwait 0.4\ndump\n"      // released at 1 s
                            "hold 4.8\ndump\n"  // a new press: 4.8 s is not enough
                            "wait 0.4\ndump\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 3u) << p.result.out;
    const auto& cancelled = p.dumps[0];
    EXPECT_EQ(cancelled["evolution"]["phase"], 0);
    EXPECT_EQ(cancelled["evolution"]["monster"], 0);
    EXPECT_EQ(cancelled["evolution"]["scale"], 1) << "back to its size 0.3 s after the release";
    EXPECT_EQ(cancelled["team"], nlohmann::json::parse("[0,-1]"));
    EXPECT_TRUE(Played(cancelled, "LaserSummon"));
    // Lifted 4.8 s into the new press, in its second phase: it completes a moment later.
    EXPECT_EQ(p.dumps[1]["evolution"]["phase"], 2);
    EXPECT_FALSE(p.dumps[1]["evolution"]["complete"].get<bool>())
        << "the new press started from the beginning, not where the first left off";
    EXPECT_TRUE(p.dumps[2]["evolution"]["complete"].get<bool>());
    EXPECT_EQ(p.dumps[2]["team"], nlohmann::json::parse("[1,-1]"));
}

TEST(Evolution, ReleasedInTheSecondPhaseStillFinishes) {
    const StoredGame game(2, "[0,-1]", "5");
    const Play p = game.Run(std::string(OPEN) + "hold 3\ndump\nwait 2.2\ndump\n");
    ASSERT_EQ(p.dumps.size(), 2u) << p.result.err;
    EXPECT_EQ(p.dumps[0]["evolution"]["phase"], 2);
    EXPECT_TRUE(p.dumps[1]["evolution"]["complete"].get<bool>());
    EXPECT_EQ(p.dumps[1]["team"], nlohmann::json::parse("[1,-1]"));
    EXPECT_EQ(Count(p.dumps[1], "EvolutionSuccess"), 1);
}

TEST(Evolution, APressBeforeTheCubeIsInTheHandIsIgnored) {
    const StoredGame game(2, "[0,-1]", "5");
    // The finger goes down 0.1 s after the stage opens, before the cube is in the hand.
    const Play p = game.Run("wait 0.5\ntap bSlot0\nwait 0.1\nhold 6\ndump\nhold 5.2\ndump\n");
    ASSERT_EQ(p.dumps.size(), 2u) << p.result.err;
    EXPECT_EQ(p.dumps[0]["evolution"]["phase"], 0);
    EXPECT_FALSE(p.dumps[0]["evolution"]["complete"].get<bool>());
    EXPECT_FALSE(Played(p.dumps[0], "LaserSummon")) << "no laser without the cube";
    EXPECT_EQ(p.dumps[0]["team"], nlohmann::json::parse("[0,-1]"));
    EXPECT_TRUE(p.dumps[1]["evolution"]["complete"].get<bool>()) << "the next press evolves";
}

TEST(Evolution, WithTwoOfTheKindTheFirstSlotEvolvesWhicheverOpenedTheStage) {
    const StoredGame game(3, "[3,0,0]", "5");  // level 3: slot 2 is open
    const Play p = game.Run("wait 0.5\ntap bSlot2\nwait 0.7\ndump\nhold 5.2\ndump\n");
    ASSERT_EQ(p.dumps.size(), 2u) << p.result.err;
    EXPECT_EQ(p.dumps[0]["evolution"]["monster"], 0);
    EXPECT_EQ(p.dumps[1]["team"], nlohmann::json::parse("[3,1,0]"));
}

TEST(Evolution, TheHintStaysHiddenOnceTheTeamHoldsAnEvolvedForm) {
    const StoredGame game(2, "[0,1]", "5");
    const Play p = game.Run(std::string(OPEN) + "dump\n");
    ASSERT_EQ(p.dumps.size(), 1u) << p.result.err;
    EXPECT_TRUE(Shown(p.dumps[0], "Evolution"));
    EXPECT_FALSE(Shown(p.dumps[0], "TutoEvolution"));
}

TEST(Evolution, AFinalFormOpensNoStage) {
    // Monster 2 has no next form: its slot does nothing at home.
    const StoredGame game(2, "[2,-1]", "5");
    const Play p = game.Run(std::string(OPEN) + "dump\n");
    ASSERT_EQ(p.dumps.size(), 1u) << p.result.err;
    EXPECT_EQ(p.dumps[0]["evolution"], nullptr);
    EXPECT_TRUE(Shown(p.dumps[0], "MenuHome"));
}

}  // namespace
