// The map's steps: the clearing rule and its 1.5 s delays, the win (entered once), waking
// monsters, and the map's questions about allies and enemies.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/core/Cam.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/monsters/Monster.h"
#include "game/player/Player.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/player/TeamWorld.h"

using namespace game;

namespace {

// Runs the map's steps on a scene built by hand, and the win once more in the shipped scene. SetUp
// wakes the managers and the player and reaches Home; BuildMap then hangs a map with a chosen
// number of monsters per step under the game. Tests empty a step or change the state and advance
// in frames of 1/60 s, stopping just before and just after the 1.5 s delay. StepOf and MonstersOf
// look objects up again by their place in the hierarchy, so those places have to match the order
// in which BuildMap creates them.
class StepsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Scene& s = *env.scene;
        engine::GameObject* root = s.CreateUnderConstruction("Game");
        game = root->AddComponent<Game>();
        root->AddComponent<DataManager>();
        root->AddComponent<ResourcesManager>();
        root->AddComponent<Cam>();
        player = s.CreateUnderConstruction("Player")->AddComponent<Player>();
        s.FinishConstruction(root);
        s.FinishConstruction(player->gameObject());
        Frame();  // Home
    }
    // A map with steps whose monster counts are `monsters` (standing points at z = 10 * i).
    Map* BuildMap(const std::vector<int>& monsters) {
        engine::Scene& s = *env.scene;
        engine::GameObject* m = s.CreateUnderConstruction("Map", game->transform());
        Map* map = m->AddComponent<Map>();
        engine::GameObject* steps = s.CreateUnderConstruction("Steps", m->transform());
        steps->AddComponent<Steps>();
        for (size_t i = 0; i < monsters.size(); ++i) {
            engine::GameObject* step =
                s.CreateUnderConstruction("Step" + std::to_string(i), steps->transform());
            // The flight to a step takes one second, so a landing comes about 1 s after the jump
            // starts and 2.5 s after the step before was seen cleared.
            step->AddComponent<Step>()->jumpDuration = 1;
            engine::GameObject* stand = s.CreateUnderConstruction("Stand", step->transform());
            // The steps themselves stay at the origin, so local values are also world positions.
            // Step 1 has its stand at y = 1, z = 10, which the landing test looks for.
            stand->transform()->localPosition = {0, float(i), 10.f * float(i)};
            for (int k = 0; k < monsters[i]; ++k) {
                engine::GameObject* monster =
                    s.CreateUnderConstruction("Monster", step->transform());
                // Monsters stand 2 apart in x and 5 behind their step's stand: the second one of
                // step 0 is at x = 2, z = 5. The distance checks below count on these places.
                monster->transform()->localPosition = {float(k) * 2, 0, 10.f * float(i) + 5};
                monster->AddComponent<Monster>();
            }
        }
        // Woken only now, when the whole tree is there, so the map and its steps find all their
        // children.
        s.FinishConstruction(m);
        return map;
    }
    Step* StepOf(Map* map, int i) {
        return map->steps()->transform()->GetChild(i)->gameObject()->GetComponent<Step>();
    }
    std::vector<Monster*> MonstersOf(Map* map, int i) {
        return StepOf(map, i)->gameObject()->GetComponentsInChildren<Monster>();
    }
    void Run(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) Frame();
    }
    void Frame() { env.scene->Tick(1.f / 60); }

    test_support::GameTestEnvironment env;
    Game* game = nullptr;
    Player* player = nullptr;
};

TEST_F(StepsFixture, AnEmptyStepIsPassedOneAndAHalfSecondsLaterEvenAtHome) {
    Map* map = BuildMap({0, 1});
    // This frame sees the empty step and starts the 1.5 s. The two runs after it stop at about 1.4
    // s and 1.6 s, one on each side of the jump.
    Frame();
    EXPECT_EQ(map->steps()->actualStep(), 1) << "the index moves on at once";
    EXPECT_EQ(map->steps()->step(), StepOf(map, 0)) << "the jump waits";
    Run(1.4f);
    EXPECT_EQ(map->steps()->step(), StepOf(map, 0));
    Run(0.2f);
    EXPECT_EQ(map->steps()->step(), StepOf(map, 1));
    // The jump began at about 1.5 s and takes 1 s; this run ends at about 2.7 s, after the
    // landing.
    Run(1.1f);
    EXPECT_NEAR(player->transform()->position().z, 10, 1e-3) << "landed on the standing point";
    EXPECT_NEAR(player->transform()->position().y, 1, 1e-3);
    EXPECT_TRUE(MonstersOf(map, 1)[0]->isActive()) << "woken at the landing";
    EXPECT_EQ(game->state(), Game::States::Home);
}

TEST_F(StepsFixture, TheWinWaitsForPlayAndComesOnce) {
    Map* map = BuildMap({0});
    // Twice the delay passes without a win, so the time spent at home must not count: after the
    // change to Playing the full 1.5 s still has to go by.
    Run(3);
    EXPECT_EQ(game->state(), Game::States::Home) << "no win outside of play";
    game->SetState(Game::States::Playing);
    Run(1.4f);
    EXPECT_EQ(game->state(), Game::States::Playing);
    Run(0.2f);
    EXPECT_EQ(game->state(), Game::States::Win);
    (void)map;
}

TEST_F(StepsFixture, PlayWakesTheFirstStepAndStepsMakeTheirMonstersEnemies) {
    Map* map = BuildMap({2, 1});
    Frame();
    for (Monster* m : MonstersOf(map, 0)) {
        EXPECT_TRUE(m->isEnemy());
        EXPECT_FALSE(m->isActive());
    }
    // The monsters are checked without a frame in between: the change of state itself wakes them.
    game->SetState(Game::States::Playing);
    for (Monster* m : MonstersOf(map, 0)) EXPECT_TRUE(m->isActive());
    EXPECT_FALSE(MonstersOf(map, 1)[0]->isActive()) << "later steps wait for the player";
}

TEST_F(StepsFixture, TwoStepsClearedInASuccessionEachScheduleTheirOwnJump) {
    Map* map = BuildMap({0, 0, 1});
    // Each frame clears one empty step, so two frames move the index from 0 to 2 and leave two
    // delayed jumps waiting together.
    Frame();
    Frame();
    EXPECT_EQ(map->steps()->actualStep(), 2);
    Run(1.6f);
    EXPECT_EQ(map->steps()->step(), StepOf(map, 2))
        << "each jump targets the step current when it runs";
}

TEST_F(StepsFixture, EnemyAndAllyQueriesFollowTheirTieBreaks) {
    Map* map = BuildMap({2});
    Frame();
    std::vector<Monster*> enemies = MonstersOf(map, 0);  // at x = 0 and x = 2, z = 5
    enemies[0]->hp = 0;                                  // dead, but the first of the step
    // From x = -5 the dead monster at x = 0 is 5 away and the living one at x = 2 is 7 away, so
    // the living one does not take over.
    EXPECT_EQ(map->GetClosestEnemyMonster({-5, 0, 5}), enemies[0]->transform())
        << "the dead first monster stays the answer when no living one is closer";
    // From x = 5 the living monster is 3 away and the dead one 5, so now the living one wins.
    EXPECT_EQ(map->GetClosestEnemyMonster({5, 0, 5}), enemies[1]->transform());

    EXPECT_EQ(map->GetClosestAllyMonster({0, 0, 0}), nullptr);
    engine::GameObject* a = env.scene->CreateGameObject("ally");
    engine::GameObject* b = env.scene->CreateGameObject("ally");
    a->transform()->localPosition = {3, 0, 0};
    b->transform()->localPosition = {-3, 0, 0};
    auto* allyA = a->AddComponent<Monster>();
    auto* allyB = b->AddComponent<Monster>();
    // Slots 1 and 3 with a gap between them, and both allies exactly 3 from the origin, so only
    // the order of the slots can decide.
    map->AddAllyMonsterAt(allyA, 1);
    map->AddAllyMonsterAt(allyB, 3);
    EXPECT_EQ(map->NbAlliesRemaining(), 2);
    EXPECT_EQ(map->GetClosestAllyMonster({0, 0, 0}), allyA->transform())
        << "a tie keeps the earlier slot";
    EXPECT_TRUE(map->IsMonsterOnMap(1));
    allyA->hp = 0;
    EXPECT_FALSE(map->IsMonsterOnMap(1)) << "a fallen ally is not on the field";
    // No ally was put at 9; asking about such a slot answers false.
    EXPECT_FALSE(map->IsMonsterOnMap(9));
    EXPECT_EQ(map->GetClosestAllyMonster({0, 0, 0}), allyB->transform());
}

// The step's monsters are kept between questions; every change below the step must show.
TEST_F(StepsFixture, TheMonstersOfTheStepFollowEveryChangeBelowIt) {
    Map* map = BuildMap({3});
    Frame();
    std::vector<Monster*> m = MonstersOf(map, 0);
    ASSERT_EQ(m.size(), 3u);
    auto onStep = [&] { return map->MonstersOnCurrentStep(); };
    EXPECT_EQ(onStep(), (std::vector<AMonster*>{m[0], m[1], m[2]}));
    // The second question, with nothing changed, is the one that can be answered from the kept
    // list.
    EXPECT_EQ(onStep(), (std::vector<AMonster*>{m[0], m[1], m[2]})) << "asked again";

    m[1]->gameObject()->SetActive(false);
    EXPECT_EQ(onStep(), (std::vector<AMonster*>{m[0], m[2]})) << "hidden";
    m[1]->gameObject()->SetActive(true);
    EXPECT_EQ(onStep(), (std::vector<AMonster*>{m[0], m[1], m[2]})) << "shown again";

    engine::GameObject* extra = env.scene->CreateGameObject("Monster", StepOf(map, 0)->transform());
    auto* added = extra->AddComponent<Monster>();
    EXPECT_EQ(onStep(), (std::vector<AMonster*>{m[0], m[1], m[2], added})) << "one more";

    // The monster stays alive and active as a root object; leaving the step is enough to drop it
    // from the list.
    m[0]->transform()->SetParent(nullptr);
    EXPECT_EQ(onStep(), (std::vector<AMonster*>{m[1], m[2], added})) << "moved off the step";
    env.scene->Destroy(m[2]->gameObject());
    // Destroy is followed by a frame before the question, so that the destruction has been carried
    // out.
    Frame();
    EXPECT_EQ(onStep(), (std::vector<AMonster*>{m[1], added})) << "destroyed";
}

TEST_F(StepsFixture, ANewMapResetsThePlayerAndKeepsOneEntryPerSlot) {
    // Moved away first, so that the zero position afterwards can only come from the new map.
    player->transform()->localPosition = {4, 4, 4};
    Map* map = BuildMap({1});
    // No ally has been added, yet the list already has its full length: a slot is an index into
    // it, not a count of allies.
    EXPECT_EQ(map->myMonsters().size(), size_t(DataManager::NB_MAX_MONSTERS));
    EXPECT_EQ(player->transform()->position(), glm::vec3(0));
    EXPECT_FALSE(map->IsStadium());
}

// The shipped scene, for the win's sound and level report.
class WinWorld : public team_test::TeamWorld {};

TEST_F(WinWorld, TheWinIsEnteredOnceWhileTheLastStepStaysClearedWithAWinPending) {
    Start();
    Play();
    std::vector<Game::States> entered;
    game()->onStateChange().AddListener(player(), [&](Game::States s) { entered.push_back(s); });
    MVManager* mv = MVBehaviour::MVMANAGER.Get();
    // Taken and thrown away, together with the reports below, so that nothing from the start of
    // the game is counted with the win.
    mv->soundManager->TakePlayed();
    mv->TakeReports();
    // Every step emptied at once: the last one is seen cleared every frame from now on, while
    // its win waits its 1.5 s.
    Steps* steps = game()->map()->steps();
    for (Monster* m : steps->gameObject()->GetComponentsInChildren<Monster>())
        scene->DestroyImmediate(m->gameObject());
    // One second is short of the 1.5 s delay, yet about 60 frames have already seen the last step
    // cleared. If each of them scheduled a win of its own, the following 2 s would show more than
    // one entry.
    Run(1.f);
    EXPECT_EQ(game()->state(), Game::States::Playing) << "the win is pending";
    Run(2.f);
    EXPECT_EQ(entered, std::vector<Game::States>{Game::States::Win});
    const std::vector<std::string> sounds = mv->soundManager->TakePlayed();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Win"), 1);
    std::vector<nlohmann::json> ends;
    // Other events may be reported as well; only those marked as an end are counted, and there
    // must be exactly one.
    for (const nlohmann::json& r : mv->TakeReports())
        if (r["event"] == "end") ends.push_back(r);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["complete"], true);
}

}  // namespace
