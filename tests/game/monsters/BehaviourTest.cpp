// Choosing targets on a map, chasing and striking only while playing, stopping within reach after
// a loss, celebrating a win, and roaming between points.
#include <gtest/gtest.h>

#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "game/monsters/ARoamArea.h"
#include "game/monsters/RoamingBehaviour.h"
#include "tests/game/monsters/MonsterWorld.h"

using namespace game;
using monsters_test::MonsterSetup;
using monsters_test::MonsterWorld;

namespace {

// Puts wild and team monsters on a walkable floor, steps the scene frame by frame, and checks
// which transform each behaviour targets and when it strikes, stops or celebrates. SetUp bakes the
// floor first, so that monsters have ground to stand on when StartMap brings them in. A test then
// takes the wild ones with MonstersOnStep, runs a frame, and adds team monsters by slot. Targets
// are chosen again on events such as Aggro, Active or a hit, while the state set on the game
// decides whether blows are struck.
class Behaviours : public MonsterWorld {
protected:
    void SetUp() override {
        MonsterWorld::SetUp();
        // Ground wide enough that every monster starts where it was put.
        engine::GameObject* level = env.scene->CreateGameObject("level");
        // One unit thick and centred at y -0.5, so its top lies at y 0, the height the monsters
        // are placed at. It reaches from -30 to 30 in x and z, which bounds where a test can put
        // anything.
        auto* box = level->AddComponent<engine::BoxCollider>();
        level->transform()->localPosition = {0, -0.5f, 0};
        box->size = {60, 1, 60};
        box->walkable = true;
        auto* surface = level->AddComponent<engine::NavMeshSurface>();
        // The mesh is built by hand on the next line, so it exists before a test creates its first
        // monster. If that fails, the fatal assertion in SetUp keeps the test body from running.
        surface->buildOnStart = false;
        ASSERT_TRUE(surface->BuildNavMesh());
    }
    engine::Transform* TargetOf(Monster* m) { return m->aMonsterBehaviour()->target(); }
    // The first level is a lesson until a first capture: past it, wild monsters charge.
    void PastTheLesson() { MVBehaviour::DATAMANAGER->SetFirstCaptureDone(); }
};

TEST_F(Behaviours, AnEnemyGoesForTheNearestAllyTheEarlierOnATieAndThePlayerWithoutAllies) {
    Map* map = StartMap({{{0, 0, 10}}});
    Monster* enemy = MonstersOnStep(map, 0)[0];
    Frame();
    ASSERT_TRUE(enemy->isEnemy());
    EXPECT_EQ(TargetOf(enemy), player->transform()) << "no ally on the field";
    // Both allies stand 3 from the enemy at (0, 0, 10), one on each side, so distance cannot
    // decide and slot 0 has to win over slot 1.
    Monster* right = AddAlly(map, 0, {3, 0, 10});
    AddAlly(map, 1, {-3, 0, 10});
    // Adding an ally does not by itself change a target; Aggro makes the enemy choose again.
    enemy->aMonsterBehaviour()->Aggro();
    EXPECT_EQ(TargetOf(enemy), right->transform()) << "a tie keeps the earlier slot";
    // Only 2 away against 3 for the others, so it wins although it holds the latest slot.
    Monster* near = AddAlly(map, 2, {0, 0, 12});
    enemy->aMonsterBehaviour()->Aggro();
    EXPECT_EQ(TargetOf(enemy), near->transform());
}

TEST_F(Behaviours, ATeamMonsterGoesForTheNearestEnemyOfTheCurrentStep) {
    // The outer list holds the steps, the inner ones the positions of their monsters. From the
    // ally at x 7 the distances are 7 and 3 on the current step and 1 on the next, so picking by
    // distance alone would give the wrong monster.
    Map* map = StartMap({{{0, 0, 10}, {4, 0, 10}}, {{6, 0, 10}}});
    const auto onStep = MonstersOnStep(map, 0);
    Frame();
    Monster* ally = AddAlly(map, 0, {7, 0, 10});
    ally->aMonsterBehaviour()->Aggro();
    EXPECT_EQ(TargetOf(ally), onStep[1]->transform()) << "the next step's monster does not count";
}

TEST_F(Behaviours, AReleasedTeamMonsterMakesEveryoneChooseAgain) {
    Map* map = StartMap({{{0, 0, 10}, {4, 0, 10}}});
    const auto enemies = MonstersOnStep(map, 0);
    Frame();
    Monster* ally = AddAlly(map, 0, {2, 0, 14});
    // The ally is on the field but not yet released, and the enemies still aim at the player. This
    // pins the state before Active, so the change below can come from nothing else.
    ASSERT_EQ(TargetOf(enemies[0]), player->transform());
    ally->Active();
    EXPECT_EQ(TargetOf(enemies[0]), ally->transform());
    EXPECT_EQ(TargetOf(enemies[1]), ally->transform());
    EXPECT_NE(TargetOf(ally), nullptr);
}

TEST_F(Behaviours, AnEnemyHitTurnsToTheNearestAllyNotNecessarilyTheAttacker) {
    Map* map = StartMap({{{0, 0, 10}}});
    Monster* enemy = MonstersOnStep(map, 0)[0];
    Frame();
    Monster* attacker = AddAlly(map, 0, {4, 0, 10});
    Monster* nearer = AddAlly(map, 1, {0, 0, 11});
    // The target is set by hand to the attacker, 4 away, so that the hit has something to change:
    // the other ally is 1 away and must take over.
    enemy->aMonsterBehaviour()->SetTarget(attacker->transform());
    enemy->TakeDamage(1);
    EXPECT_EQ(TargetOf(enemy), nearer->transform());
}

TEST_F(Behaviours, WhenTheLastAllyIsGoneEnemiesTurnToThePlayer) {
    Map* map = StartMap({{{0, 0, 10}}});
    Monster* enemy = MonstersOnStep(map, 0)[0];
    Frame();
    Monster* ally = AddAlly(map, 0, {2, 0, 10});
    enemy->aMonsterBehaviour()->Aggro();
    ASSERT_EQ(TargetOf(enemy), ally->transform());
    // Enough damage to finish the ally. The half second of frames that follows gives the enemy
    // time to turn, since no Aggro is called here.
    ally->TakeDamage(10);
    Run(0.5f);
    EXPECT_EQ(TargetOf(enemy), player->transform());
}

TEST_F(Behaviours, AnEnemyNearThePlayerStrikesOnlyWhilePlaying) {
    // Without this the first level's wild monster would hold back, and no blow would come even
    // while playing.
    PastTheLesson();
    Map* map = StartMap({{{0, 0, 3}}});
    Monster* enemy = MonstersOnStep(map, 0)[0];
    // The time from the start of a blow to its landing. It is shorter than the 0.5 s run at the
    // end, so the blow has landed by the time the state is checked.
    enemy->hitDelay = 0.3f;
    Frame();
    enemy->Active();
    Run(1);
    EXPECT_TRUE(enemy->canAttack) << "no orders at home";
    EXPECT_EQ(game->state(), Game::States::Home);
    game->SetState(Game::States::Playing);
    Frame();
    // A blow has begun one frame after play starts, but with a delay of 0.3 s it has not landed
    // yet.
    EXPECT_FALSE(enemy->canAttack);
    Run(0.5f);
    EXPECT_EQ(game->state(), Game::States::Lose) << "the blow reached the player";
}

// The first level cannot be lost before its lesson is learnt: its wild monster waits where it
// stands instead of coming for the trainer, until the first capture; other levels keep their
// stakes.
TEST_F(Behaviours, TheFirstLevelsWildMonsterWaitsForTheTrainerUntilAFirstCapture) {
    struct Case {
        const char* name;
        int level;
        bool capturedBefore;
        bool waits;
    };
    // The lesson case goes first because it needs a first capture not yet recorded, and the loop
    // itself records one further down.
    const Case cases[] = {{"the lesson", 1, false, true},
                          {"level 1 after a capture", 1, true, false},
                          {"level 2 with no capture ever", 2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MVBehaviour::DATAMANAGER->SetInt(DataManager::LEVEL, c.level);
        if (c.capturedBefore) PastTheLesson();
        Map* map = StartMap({{{0, 0, 6}}});
        Monster* enemy = MonstersOnStep(map, 0)[0];
        enemy->hitDelay = 0.3f;
        Frame();
        enemy->Active();
        // Kept from before play starts, to measure how far the monster strays while it waits.
        const glm::vec3 start = enemy->transform()->position();
        game->SetState(Game::States::Playing);
        // At most 300 frames, five seconds, and it ends as soon as the game leaves Playing, so a
        // loss is seen at once.
        for (int i = 0; i < 300 && game->state() == Game::States::Playing; ++i) Frame();
        if (!c.waits) {
            EXPECT_EQ(game->state(), Game::States::Lose);
            game->SetState(Game::States::Home);
            continue;
        }
        EXPECT_EQ(game->state(), Game::States::Playing)
            << "five seconds and nothing reached the trainer";
        EXPECT_LT(glm::length(enemy->transform()->position() - start), 0.2f) << "it stood still";
        // A team monster on the field is fought as on any level.
        Monster* ally = AddAlly(map, 0, {0, 0, 3});
        ally->Active();
        Frame();
        EXPECT_EQ(TargetOf(enemy), ally->transform());
        // Removed at once rather than at the end of a frame, so that no team monster is left to
        // draw the enemy away from the trainer in the last part.
        ally->gameObject()->scene()->DestroyImmediate(ally->gameObject());
        // The first capture ends the lesson: now it charges.
        PastTheLesson();
        for (int i = 0; i < 300 && game->state() == Game::States::Playing; ++i) Frame();
        EXPECT_EQ(game->state(), Game::States::Lose);
        // Each pass leaves the game at Home, so the next one sets up its map outside of play.
        game->SetState(Game::States::Home);
    }
}

// A cube thrown past the end of the step's platform would release its monster where nothing can
// reach it, nor it anything: it is released where the step's platform reaches towards it instead.
TEST_F(Behaviours, AMonsterLandingBeyondTheStepsPlatformFightsFromItsEdge) {
    // The ground again (z up to 30), and beyond it a platform of its own, with a gap between.
    engine::GameObject* level = env.scene->CreateGameObject("level2");
    // Each part is centred on its z: the first covers -30 to 30, the second 35 to 55. The 5 units
    // between them keep the second from being reached on foot.
    for (const auto& [z, depth] : {std::pair{0.f, 60.f}, std::pair{45.f, 20.f}}) {
        engine::GameObject* part = env.scene->CreateGameObject("part", level->transform());
        part->transform()->localPosition = {0, -0.5f, z};
        auto* box = part->AddComponent<engine::BoxCollider>();
        box->size = {20, 1, depth};
        box->walkable = true;
    }
    auto* surface = level->AddComponent<engine::NavMeshSurface>();
    surface->buildOnStart = false;
    ASSERT_TRUE(surface->BuildNavMesh());
    Map* map = StartMap({{{0, 0, 10}}});
    Frame();
    const glm::vec3 near{3, 0, 12};
    EXPECT_LT(glm::length(map->ReachableFromStep(near) - near), 0.3f) << "on the step: as it is";
    // The middle of the second platform, which is walkable itself. Taking the nearest walkable
    // point would leave the monster there, cut off from its enemies; the answer has to lie on the
    // platform that holds the step at z 10.
    const glm::vec3 beyond = map->ReachableFromStep({3, 0, 45});
    EXPECT_LT(beyond.z, 30.1f) << "brought back onto the step's platform";
    EXPECT_GT(beyond.z, 27.5f) << "near its edge, towards where it landed";
    // Down in the gap, off any walkable ground: onto the step's platform as well.
    const glm::vec3 gap = map->ReachableFromStep({3, -2, 33});
    EXPECT_LT(gap.z, 30.1f);
    EXPECT_GT(gap.z, 27.5f);
}

TEST_F(Behaviours, OnAWinActiveTeamMonstersCelebrateAndEnemiesDoNot) {
    Map* map = StartMap({{{0, 0, 10}}});
    Monster* enemy = MonstersOnStep(map, 0)[0];
    Frame();
    Monster* ally = AddAlly(map, 0, {2, 0, 20});
    // Never made active, unlike the other ally. It shows that celebrating depends on being active
    // and not just on being in the team.
    Monster* benched = AddAlly(map, 1, {-2, 0, 20});
    ally->Active();
    enemy->Active();
    game->SetState(Game::States::Win);
    // The win is acted on during the next frame, so the checks must not come straight after
    // SetState.
    Frame();
    EXPECT_FALSE(ally->isActive());
    EXPECT_FALSE(ally->aMonsterBehaviour()->enabled());
    EXPECT_TRUE(enemy->isActive());
    EXPECT_TRUE(enemy->aMonsterBehaviour()->enabled());
    EXPECT_TRUE(benched->aMonsterBehaviour()->enabled()) << "an inactive monster does not";
}

TEST_F(Behaviours, AfterALossEnemiesStopAtStrikingDistanceInsteadOfWalkingThroughTheirTarget) {
    struct Case {
        const char* name;
        bool ally;  // chasing a team monster (reach 5), else the trainer (reach 7.5)
        float reach;
    };
    // The enemy has to come for the trainer in the first case, which the first level's lesson
    // would prevent.
    PastTheLesson();
    for (const Case& c : {Case{"trainer", false, 7.5f}, Case{"team monster", true, 5.f}}) {
        SCOPED_TRACE(c.name);
        Map* map = StartMap({{{0, 0, 16}}});
        Monster* enemy = MonstersOnStep(map, 0)[0];
        enemy->hitDelay = 0.3f;
        Frame();
        engine::Transform* target = player->transform();
        if (c.ally) target = AddAlly(map, 0, {0, 0, 2})->transform();
        game->SetState(Game::States::Playing);
        auto distance = [&] {
            return glm::length(enemy->transform()->position() - target->position());
        };
        // The trainer is beaten by the first blow; a team monster stands its ground.
        for (int i = 0; i < 600 && game->state() == Game::States::Playing; ++i) {
            Frame();
            // Striking a team monster does not lose the game, so the loss is forced here. With a
            // reach of 5 it comes when the distance drops below 7, while the enemy is still on its
            // way and has to cover the rest before stopping.
            if (c.ally && distance() < c.reach + 2) player->Lose();
        }
        ASSERT_EQ(game->state(), Game::States::Lose);
        // The smallest distance is followed over the next 180 frames because the last one alone
        // would not show an enemy that walked through its target and came back. For the trainer
        // the closest must stay above 6 and the end lie below 7.5; for a team monster the bounds
        // are 3.5 and 5.
        float closest = distance();
        for (int i = 0; i < 180; ++i) {
            Frame();
            closest = std::min(closest, distance());
        }
        EXPECT_GT(closest, c.reach - 1.5f) << "it stopped, not walked on";
        EXPECT_LT(distance(), c.reach) << "within reach";
        game->SetState(Game::States::Home);
    }
}

// A roam area that hands out the same point each time, so the place where the monster pauses is
// known in advance. It does not own the point, which must be set before the monster asks for one.
class OnePointArea : public MVBehaviour, public ARoamArea {
public:
    engine::Transform* point = nullptr;
    engine::Transform* GetRoamPoint() override { return point; }
};

TEST_F(Behaviours, ARoamingMonsterPausesAtItsPointThenWalksOnAndCelebratesAWin) {
    Frame();
    engine::GameObject* area = env.scene->CreateGameObject("Safari");
    auto* points = area->AddComponent<OnePointArea>();
    points->point = env.scene->CreateGameObject("Point")->transform();
    points->point->SetPosition({3, 0, 0});
    Monster* m = BuildMonster(*env.scene, area->transform(), {{0, 0, 0}, 3, 5, false});
    // Added while the monster is still under construction, so the behaviour is in place when
    // FinishConstruction brings the object to life.
    auto* roaming = m->gameObject()->AddComponent<RoamingBehaviour>();
    env.scene->FinishConstruction(m->gameObject());
    m->SetEnemy(true);
    m->Active();
    // Two latches in order: walking counts as resumed only after a pause has been seen, so the
    // first walk to the point does not pass for the second.
    bool paused = false, resumed = false;
    for (int i = 0; i < 60 * 10 && !resumed; ++i) {
        Frame();
        if (!roaming->roaming) paused = true;
        if (paused && roaming->roaming) resumed = true;
    }
    EXPECT_TRUE(paused);
    EXPECT_TRUE(resumed) << "walks on within 4 s";
    // The next point is the same one, so the monster is still beside it after walking on.
    EXPECT_NEAR(m->transform()->position().x, 3, 0.6f);
    EXPECT_TRUE(m->canAttack) << "never attacks";
    game->SetState(Game::States::Win);
    Frame();
    // An enemy with the ordinary behaviour stays active after a win; the roaming one does not,
    // although it is set as an enemy as well.
    EXPECT_FALSE(m->isActive()) << "an enemy that roams celebrates too";
}

}  // namespace
