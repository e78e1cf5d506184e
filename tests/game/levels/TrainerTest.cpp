// The enemy trainer: the fan of a throw, its one launch sound, the rounds and their reactions,
// the timing from activation to the monsters on the field, the defeat, and monsters released
// outside play.
#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Random.h"
#include "game/core/Map.h"
#include "tests/game/levels/StadiumWorld.h"

using namespace stadium_test;

namespace {

using Round = game::EnemyTrainer::Round;

// Builds a round whose team keeps the order and the duplicates of the given ids, so RoundOf({0, 3,
// 0}) names Monsters/Monster0, Monsters/Monster3 and Monsters/Monster0 again.
Round RoundOf(const std::vector<int>& ids) {
    Round r;
    for (int id : ids) r.monstersTeam.emplace_back("Monsters/Monster" + std::to_string(id));
    return r;
}

// Odd indices go to the negative side and even ones to the positive side, each pair one step
// further out: cube 3 gives -2, cube 4 gives 2 and cube 7 gives -4.
TEST(TrainerFan, TheLateralStepsAlternateOutwards) {
    const std::vector<int> expected{0, -1, 1, -2, 2, -3, 3, -4};
    for (int i = 0; i < static_cast<int>(expected.size()); ++i)
        EXPECT_EQ(game::EnemyTrainer::LateralStep(i), expected[size_t(i)]) << "cube " << i;
}

class TrainerWorld : public StadiumWorld {};

// The trainer's position and axes are read before the throw, and every landing point is then
// measured against them. That keeps the check independent of how the stadium turns or places its
// trainer.
TEST_F(TrainerWorld, FiveMonstersLandInAFanTenUnitsAheadWithOneLaunchSound) {
    StartStadium();
    game::EnemyTrainer* t = trainer();
    t->rounds = {RoundOf({0, 3, 0, 3, 0})};
    const glm::vec3 origin = t->transform()->position();
    const glm::vec3 forward = t->transform()->forward();
    const glm::vec3 right = t->transform()->right();
    // A seed whose first draws differ, so a voice drawn for every cube would be heard twice.
    engine::Random::Seed(2);
    // Play has to begin before the activation, because monsters released outside play arrive
    // inactive and the isActive check below would fail.
    PlayWithoutHandOver();
    t->Active();
    // A negative result from RunUntil means the time ran out. The limit of 6 s leaves room for the
    // 4.6 s that a throw takes.
    ASSERT_GE(RunUntil([&] { return OnField() == 5; }, 6.f), 0.f) << "all five are out";

    std::vector<float> sideways;
    for (game::Monster* m : TrainerMonsters()) {
        // The dot products split the offset into a distance ahead and a distance to the side. The
        // height difference is not checked.
        const glm::vec3 d = m->transform()->position() - origin;
        EXPECT_NEAR(glm::dot(d, forward), 10.f, 0.3f) << m->gameObject()->name;
        sideways.push_back(glm::dot(d, right));
        EXPECT_TRUE(m->isEnemy());
        EXPECT_TRUE(m->isActive()) << "released during play";
    }
    // Stops here on a wrong count, since the loop below indexes five entries.
    ASSERT_EQ(sideways.size(), 5u);
    // These are the lateral steps 0, -1, 1, -2, 2 times a spacing of 5 units, so cube 3 lands at
    // -2 * 5 = -10.
    const float expected[] = {0.f, -5.f, 5.f, -10.f, 10.f};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(sideways[i], expected[i], 0.3f) << "cube " << i;

    const std::vector<std::string> sounds = Played();
    EXPECT_EQ(Count(sounds, "Launch"), 1) << "one launch sound per throw";
    EXPECT_EQ(Count(sounds, "TrainerLaunch"), 1) << "one launch voice per throw";
    EXPECT_EQ(Count(sounds, "CallMonster"), 1) << "five calls in one frame sound once";
    const auto launch = std::find(sounds.begin(), sounds.end(), "Launch");
    const auto firstCall = std::find(sounds.begin(), sounds.end(), "CallMonster");
    // Without a launch sound the iterator would be the end, and the range built from it below
    // would be invalid.
    ASSERT_NE(launch, sounds.end());
    EXPECT_LT(launch, firstCall) << "the throw is heard before the monsters";
    // The range holds exactly one name, the sound right after the launch, so a voice played later
    // would not count.
    EXPECT_EQ(Count(std::vector<std::string>(launch + 1, launch + 2), "TrainerLaunchMan"), 1)
        << "Rocco's own voice follows the launch";
}

// RunUntil stops at the first monster on the field. Finding two there in that same frame is what
// proves that the cubes of a throw open together.
TEST_F(TrainerWorld, ARoundsMonstersAreOutFourPointSixSecondsAfterActivation) {
    StartStadium();
    game::EnemyTrainer* t = trainer();
    t->rounds = {RoundOf({0, 3})};
    int throws = 0;
    // The listener counts rounds thrown, which separates one throw of two monsters from two throws
    // of one.
    t->onNextRound().AddListener(nullptr, [&] { ++throws; });
    PlayWithoutHandOver();
    t->Active();
    const float seconds = RunUntil([&] { return OnField() > 0; }, 6.f);
    EXPECT_NEAR(seconds, 4.6f, 0.05f);
    EXPECT_EQ(OnField(), 2) << "the cubes of a throw land together";
    EXPECT_EQ(throws, 1);
    EXPECT_TRUE(t->isActive());
    EXPECT_EQ(t->currentRound(), 0);
}

// The second call comes before any frame has run, so it meets a trainer that has not yet begun its
// transition. A doubled start would show up as two throws or as round 1.
TEST_F(TrainerWorld, ActivatingTwiceStartsTheFirstRoundOnce) {
    StartStadium();
    game::EnemyTrainer* t = trainer();
    int throws = 0;
    t->onNextRound().AddListener(nullptr, [&] { ++throws; });
    PlayWithoutHandOver();
    t->Active();
    t->Active();
    Frame();
    EXPECT_FALSE(t->isActive()) << "the round transition has begun";
    // Five seconds are more than the 4.6 s of a throw, so a second one started together with the
    // first would have been counted by now.
    Run(5.f);
    EXPECT_EQ(t->currentRound(), 0);
    EXPECT_EQ(throws, 1);
}

// Each pass waits for the round's single monster, stores the sounds heard since the previous pass,
// then clears the field to beat the round.
TEST_F(TrainerWorld, EachBeatenRoundBringsTheNextWithAReactionFromTheSecondOn) {
    StartStadium();
    game::EnemyTrainer* t = trainer();
    t->rounds = {RoundOf({0}), RoundOf({3}), RoundOf({0})};
    int defeats = 0;
    t->onDefeat().AddListener(nullptr, [&] { ++defeats; });
    PlayWithoutHandOver();
    t->Active();
    std::vector<std::vector<std::string>> perRound;
    for (int round = 0; round < 3; ++round) {
        ASSERT_GE(RunUntil([&] { return OnField() == 1; }, 6.f), 0.f) << "round " << round;
        EXPECT_EQ(t->currentRound(), round);
        perRound.push_back(Played());
        ClearField();
        // One frame lets the trainer notice the empty field. After the last pass this frame also
        // brings the defeat, which is checked below without running any further.
        Frame();
    }
    EXPECT_EQ(Count(perRound[0], "ManDefeat"), 0) << "no reaction before the first round";
    // The reaction to beating a round is heard while the next one is on its way, so it lies in the
    // next round's recording and the loop starts at 1.
    for (int round = 1; round < 3; ++round) {
        const auto& s = perRound[size_t(round)];
        EXPECT_EQ(Count(s, "ManDefeat"), 1) << "round " << round;
        EXPECT_EQ(Count(s, "WomanDefeat"), 0) << "Rocco has the man's voice";
        // Finding the text at position 0 makes this a prefix test, so a clip name with something
        // after ManDefeat matches too.
        const auto reaction = std::find_if(s.begin(), s.end(), [](const std::string& n) {
            return n.rfind("ManDefeat", 0) == 0;
        });
        ASSERT_NE(reaction, s.end());
        // The reaction must not be the last sound, because the next line reads the one after it.
        ASSERT_NE(reaction + 1, s.end());
        EXPECT_EQ(*(reaction + 1), "PublicEnjoyLittle") << "the crowd answers the trainer";
    }
    EXPECT_TRUE(t->defeated()) << "the last round's monsters are gone";
    EXPECT_EQ(defeats, 1);
    Run(5.f);
    EXPECT_EQ(defeats, 1) << "defeated once";
    // The index stays on the last round, 2, and does not move past the end of the list.
    EXPECT_EQ(t->currentRound(), 2);
}

// Without rounds there is nothing to throw, so one frame after the activation is enough for the
// defeat. The rest follows the clock: on the step at 2.9 s, off it at 3.1 s, and the level won by
// 4.7 s.
TEST_F(TrainerWorld, ATrainerWithoutRoundsIsDefeatedAtTheFirstCheckAndLeavesItsStepThreeSecondsLater) {
    StartStadium();
    game::EnemyTrainer* t = trainer();
    t->rounds.clear();
    int defeats = 0;
    t->onDefeat().AddListener(nullptr, [&] { ++defeats; });
    // Remembered now, because the trainer is moved to the map's transform later on.
    engine::Transform* step = t->transform()->parent();
    PlayWithoutHandOver();
    // Throws away the sounds of the start, so that the cheer counted below can only come from the
    // defeat.
    Played();
    t->Active();
    Frame();
    EXPECT_TRUE(t->defeated());
    EXPECT_EQ(defeats, 1);
    const std::vector<std::string> sounds = Played();
    EXPECT_EQ(Count(sounds, "PublicEnjoy"), 1) << "the crowd cheers once";
    EXPECT_EQ(Count(sounds, "PublicEnjoyLittle"), 0);
    ASSERT_NE(t->animator(), nullptr);
    Run(0.5f);
    EXPECT_TRUE(t->animator()->IsInState("Defeated")) << t->animator()->currentStateName();

    Run(2.4f);
    EXPECT_EQ(t->transform()->parent(), step) << "still on its step";
    Run(0.2f);
    EXPECT_EQ(t->transform()->parent(), game()->map()->transform()) << "off its step";
    EXPECT_EQ(game()->state(), game::Game::States::Playing);
    Run(1.6f);
    EXPECT_EQ(game()->state(), game::Game::States::Win) << "the cleared step wins the level";
    EXPECT_EQ(defeats, 1);
}

// The throw itself works outside play too; only the activation of the monster is withheld.
// PlayWithoutHandOver is left out on purpose, which keeps the game at the home screen.
TEST_F(TrainerWorld, AMonsterReleasedOutsidePlayStandsStill) {
    StartStadium();
    game::EnemyTrainer* t = trainer();
    t->rounds = {RoundOf({0})};
    t->Active();  // at the home screen
    ASSERT_GE(RunUntil([&] { return OnField() == 1; }, 6.f), 0.f);
    game::Monster* m = TrainerMonsters().front();
    const glm::vec3 landed = m->transform()->position();
    EXPECT_TRUE(m->isEnemy());
    EXPECT_FALSE(m->isActive());
    Run(2.f);
    EXPECT_LT(glm::length(m->transform()->position() - landed), 0.01f) << "it has not moved";
}

}  // namespace
