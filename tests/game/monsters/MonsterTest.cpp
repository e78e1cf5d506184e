// The concrete monster: hit feedback and death, boosts, capture eligibility, status effects,
// celebration and evolution.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/graphics/SpriteRenderer.h"
#include "game/monsters/ColorChanger.h"
#include "game/monsters/LegendaryMonster.h"
#include "tests/game/monsters/MonsterWorld.h"

using namespace game;
using monsters_test::MonsterSetup;
using monsters_test::MonsterWorld;

namespace {

// Runs single monsters through damage, boosts, timed effects and evolution, and checks their state
// after a set number of simulated seconds. Template builds a form in the storage scene, linked to
// its neighbours in the evolution line, and Live clones it into play; tests that need no such
// links spawn a monster directly. A frame usually runs between setting the agent's speed and using
// it, because the controller takes its initial speed then.
class Monsters : public MonsterWorld {
protected:
    // A monster template in storage; `next` is the form it evolves into.
    Monster* Template(Monster* next = nullptr, Monster* previous = nullptr) {
        Monster* m = BuildMonster(storage, nullptr, {});
        m->gameObject()->AddComponent<ColorChanger>();
        if (next) m->evolutions.nextEvolution = engine::AssetRef<Monster>(next);
        if (previous) m->evolutions.previousEvolution = engine::AssetRef<Monster>(previous);
        return m;
    }
    Monster* Live(Monster* templ, engine::Transform* parent = nullptr) {
        return engine::Instantiate(templ, parent);
    }
};

TEST_F(Monsters, HittingADyingMonsterReplaysTheFeedbackWithoutDyingTwice) {
    VibrationManager* vibration = AddHaptics();
    Frame();
    Monster* m = SpawnMonster({{0, 0, 0}, 3});
    m->SetEnemy(false);
    int knockedOut = 0;
    Monster::onTeamMonsterKnockedOut().AddListener(m, [&](Monster*) { ++knockedOut; });
    // The object is destroyed during the test, so its end is checked through this reference and
    // not through the raw pointer.
    const engine::Ref<Monster> ref(m);
    m->TakeDamage(3);
    EXPECT_FALSE(m->isAlive());
    Run(0.05f);
    EXPECT_LT(m->transform()->localScale.x, 1.f) << "shrinking";
    // Empties the record of pulses, so the next read holds only what the second hit caused.
    vibration->TakePulsed();
    m->TakeDamage(5);
    EXPECT_EQ(vibration->TakePulsed(), std::vector<std::string>{"HeavyImpact"}) << "feedback";
    EXPECT_LE(m->hp, 0) << "health is left alone";
    Run(0.5f);
    EXPECT_FALSE(ref) << "gone after the shrink";
}

TEST_F(Monsters, OnlyATeamMonsterThatDiesIsAnnouncedKnockedOut) {
    Frame();
    int calls = 0;
    Monster* seen = nullptr;
    engine::GameObject* listener = env.scene->CreateGameObject("TeamPanel");
    // The listener needs a component as its owner; this one only fills that role, on an object
    // that outlives both monsters.
    auto* owner = listener->AddComponent<ColorChanger>();
    Monster::onTeamMonsterKnockedOut().AddListener(owner, [&](Monster* m) {
        ++calls;
        seen = m;
    });
    Monster* enemy = SpawnMonster();
    enemy->SetEnemy(true);
    enemy->TakeDamage(3);
    Run(0.5f);
    EXPECT_EQ(calls, 0);
    // Not given a side, so this also relies on a new monster belonging to the team.
    Monster* ally = SpawnMonster();
    ally->monsterId = 7;
    ally->TakeDamage(3);
    EXPECT_EQ(calls, 0) << "not before the shrink ends";
    Run(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(seen, nullptr);
    // The event is static and the lambda captures locals by reference, so its owner goes before
    // they leave scope.
    env.scene->DestroyImmediate(listener);
}

TEST_F(Monsters, BoostsRaiseHealthAndDamageAndSpeedOnlyForCloseRange) {
    Frame();
    struct Case {
        const char* name;
        float range, hpMul, speedMul, attackMul;
        int damages;
        float hp, speed;
        int wantDamages;
        float wantHp, wantSpeed;
    };
    const Case cases[] = {
        {"close range gets the speed", 2, 1.5f, 3, 1, 1, 3, 2, 1, 4.5f, 6},
        {"range 3 is still close", 3, 1.5f, 3, 1, 1, 3, 2, 1, 4.5f, 6},
        {"long range keeps its speed", 5, 1.5f, 3, 1, 1, 3, 2, 1, 4.5f, 2},
        {"the safari boost keeps damage", 5, 3, 5, 1, 1, 3, 2, 1, 9, 2},
        {"damage is floored", 2, 1, 1, 1.5f, 3, 3, 2, 4, 3, 2},
    };
    // Range 3 still takes the speed factor, 2 * 3 = 6, while range 5 keeps 2. Damage is multiplied
    // and cut to a whole number: 3 * 1.5 = 4.5 becomes 4. Health and its maximum grow by the same
    // factor, 3 * 1.5 = 4.5.
    for (const Case& c : cases) {
        Monster* m = SpawnMonster({{0, 0, 0}, c.hp, c.range, false});
        m->damages = c.damages;
        m->GetComponent<engine::NavMeshAgent>()->speed = c.speed;
        Frame();  // the controller takes its initial speed
        m->BoostStats(c.hpMul, c.speedMul, c.attackMul);
        EXPECT_EQ(m->damages, c.wantDamages) << c.name;
        EXPECT_FLOAT_EQ(m->hp, c.wantHp) << c.name;
        EXPECT_FLOAT_EQ(m->maxHp(), c.wantHp) << c.name;
        EXPECT_FLOAT_EQ(m->agentController()->GetSpeed(), c.wantSpeed) << c.name;
        EXPECT_FLOAT_EQ(m->agentController()->initialSpeed(), c.wantSpeed)
            << c.name << ": the speed attacks return to";
    }
}

TEST_F(Monsters, OnlyBaseFormsOutsideStadiumsCanBeCaptured) {
    Monster* base = Template();
    // Having a previous form is what sets this one apart from `base`; neither has a next one.
    Monster* evolved = Template(nullptr, base);
    engine::GameObject* lo = storage.CreateGameObject("Legend");
    lo->AddComponent<engine::NavMeshAgent>();
    lo->AddComponent<AgentController>();
    auto* legendary = lo->AddComponent<LegendaryMonster>();

    // One step without monsters: the check depends on the current map, so a map must be running
    // before CanBeCaptured is asked.
    StartMap({{}});
    Monster* wild = Live(base);
    wild->hp = 0.5f;
    EXPECT_TRUE(wild->CanBeCaptured()) << "at any health";
    EXPECT_FALSE(Live(evolved)->CanBeCaptured());
    EXPECT_FALSE(Live(legendary)->CanBeCaptured());

    // The templates live in storage, so they can be cloned again after the map is replaced by a
    // stadium.
    StartMap({{}}, true);
    ASSERT_TRUE(game->map()->IsStadium());
    EXPECT_FALSE(Live(base)->CanBeCaptured()) << "no capture in a stadium";
}

TEST_F(Monsters, HealGoesBeyondMaxHealth) {
    Frame();
    Monster* m = SpawnMonster({{0, 0, 0}, 3});
    m->Heal();
    Run(0.6f);
    // Starting from a full 3, the monster gains 0.9, or 30%, and is not held to its maximum.
    EXPECT_NEAR(m->hp, 3.9f, 1e-3f);
}

TEST_F(Monsters, FrozenHurtsAFifthAndHalvesTheSpeedForTwoSeconds) {
    Frame();
    Monster* m = SpawnMonster({{0, 0, 0}, 5, 5, false});
    m->GetComponent<engine::NavMeshAgent>()->speed = 4;
    Frame();
    m->Frozen();
    // A fifth of 5 is 1, leaving 4. Health is full here, so the test does not tell a fifth of the
    // maximum from a fifth of what remains.
    EXPECT_FLOAT_EQ(m->hp, 4);
    EXPECT_FLOAT_EQ(m->agentController()->GetSpeed(), 2);
    Run(2.1f);
    EXPECT_FLOAT_EQ(m->agentController()->GetSpeed(), 4);
}

TEST_F(Monsters, StunStopsTheMonsterAndLetsItAttackWithoutDelayForTwoSeconds) {
    Frame();
    Monster* m = SpawnMonster({{0, 0, 0}, 5, 5, false});
    m->attackSpeed = 1.5f;
    m->GetComponent<engine::NavMeshAgent>()->speed = 4;
    Frame();
    m->Stun();  // no health bar: the effect is skipped with an error line
    // attackSpeed is a delay, so zero means no waiting between attacks, not a halt. Both it and
    // the speed must come back once the two seconds are over.
    EXPECT_EQ(m->attackSpeed, 0);
    EXPECT_EQ(m->agentController()->GetSpeed(), 0);
    Run(2.1f);
    EXPECT_EQ(m->attackSpeed, 1.5f);
    EXPECT_EQ(m->agentController()->GetSpeed(), 4);
}

TEST_F(Monsters, BurnWastesHealthWithoutKilling) {
    Frame();
    Monster* m = SpawnMonster({{0, 0, 0}, 3});
    // The argument is a moment on the scene clock, one second from now, not a duration.
    m->Burn(static_cast<float>(env.scene->time().time) + 1);
    Run(3.5f);
    EXPECT_LT(m->hp, 3);
    EXPECT_GT(m->hp, 0);
}

TEST_F(Monsters, TheDiskShowsTheSide) {
    Frame();
    for (bool enemy : {true, false}) {
        Monster* m = BuildMonster(*env.scene, nullptr, {});
        engine::GameObject* d = env.scene->CreateUnderConstruction("Disk", m->transform());
        auto* disk = d->AddComponent<engine::SpriteRenderer>();
        m->monsterCustomization.disk = disk;
        // Set before construction finishes, so the side is already known when the monster's start
        // hooks run.
        m->SetEnemy(enemy);
        env.scene->FinishConstruction(m->gameObject());
        Frame();
        EXPECT_EQ(disk->color.r, enemy ? 1.f : 0.f);
        EXPECT_EQ(disk->color.g, enemy ? 0.f : 1.f);
        EXPECT_EQ(disk->color.a, 0.5f);
    }
}

TEST_F(Monsters, VictoryStopsTheMonsterAndSwitchesItsBehaviourOff) {
    Frame();
    Monster* m = SpawnMonster();
    // Activated first, so that isActive() turning false is a real change.
    m->Active();
    m->Victory();
    EXPECT_FALSE(m->isActive());
    EXPECT_FALSE(m->aMonsterBehaviour()->enabled());
    EXPECT_EQ(m->agentController()->GetSpeed(), 0);
}

TEST_F(Monsters, SetIdleSwitchesBehaviourAndMovementOff) {
    Frame();
    Monster* m = SpawnMonster();
    m->SetIdle();
    EXPECT_FALSE(m->aMonsterBehaviour()->enabled());
    EXPECT_FALSE(m->agentController()->enabled());
    EXPECT_FALSE(m->GetComponent<engine::NavMeshAgent>()->enabled());
}

class Evolution : public Monsters {
protected:
    // The number 2 is set on the template, so the clone made by the evolution carries it, while 1
    // is set only on the live monster. This is how a test recognises the new form.
    void SetUp() override {
        Monsters::SetUp();
        Frame();
        next = Template();
        next->monsterId = 2;
        first = Live(Template(next));
        first->monsterId = 1;
        Frame();
    }
    Monster* next = nullptr;
    Monster* first = nullptr;
};

TEST_F(Evolution, AFinalFormDoesNotEvolve) {
    bool called = false;
    Monster* last = Live(Template());
    last->Evolve([&](Monster*) { called = true; });
    // Longer than the 5.2 seconds in which the next test sees a whole evolution finish.
    Run(6);
    EXPECT_FALSE(called);
    EXPECT_EQ(last->transform()->localScale, glm::vec3(1.f));
}

TEST_F(Evolution, TheNewFormIsHandedOverIdleAfterBothPhases) {
    Monster* grown = nullptr;
    const engine::Ref<Monster> old(first);
    first->Evolve([&](Monster* m) { grown = m; });
    Run(2.6f);
    // After 2.6 seconds the first phase is over and already marks the evolution complete, yet the
    // callback comes only at the end of the second.
    EXPECT_TRUE(first->evolutions.isEvolutionComplete);
    EXPECT_EQ(grown, nullptr);
    Run(2.6f);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->monsterId, 2);
    EXPECT_FALSE(grown->aMonsterBehaviour()->enabled()) << "idle";
    // The new form is handed over at half size, so whoever receives it has to scale it.
    EXPECT_NEAR(grown->transform()->localScale.x, 0.5f, 1e-3f);
    Frame();
    EXPECT_FALSE(old) << "the old form is gone";
}

TEST_F(Evolution, CancellingWorksOnlyInTheFirstPhase) {
    struct Case {
        const char* name;
        float after;
        bool cancelled;
    };
    const Case cases[] = {{"phase 1", 1.f, true}, {"phase 2", 3.f, false}};
    for (const Case& c : cases) {
        // A fresh monster for each case, since a finished evolution destroys the old form.
        Monster* m = Live(Template(next));
        Frame();
        Monster* grown = nullptr;
        m->Evolve([&](Monster* g) { grown = g; });
        Run(c.after);
        const engine::Ref<Monster> ref(m);
        EXPECT_EQ(m->CancelEvolution(), c.cancelled) << c.name;
        // In the second case this brings the total to 6 seconds, enough for both phases to end.
        Run(3);
        if (c.cancelled) {
            ASSERT_TRUE(ref) << c.name;
            EXPECT_NEAR(m->transform()->localScale.x, 1.f, 1e-3f) << c.name << ": scale restored";
            EXPECT_EQ(grown, nullptr) << c.name;
        } else {
            EXPECT_NE(grown, nullptr) << c.name << ": the evolution finishes";
            EXPECT_FALSE(ref) << c.name;
        }
    }
}

}  // namespace
