// Health, death, haptic pulses, reach and the landing of a blow.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/monsters/ADamageable.h"
#include "tests/game/monsters/MonsterWorld.h"

using namespace game;
using monsters_test::MonsterWorld;

namespace {

// Counts deaths and then hands over to the base class, which is needed for the object to be
// destroyed as usual.
class CountingTarget : public ADamageable {
public:
    int deaths = 0;
    void Die() override {
        ++deaths;
        ADamageable::Die();
    }
};

class Damage : public MonsterWorld {
protected:
    // Health is set while the object is still under construction, because the maximum is copied
    // from it when construction finishes.
    CountingTarget* Target(float hp, glm::vec3 at = {0, 0, 0}) {
        engine::GameObject* o = env.scene->CreateUnderConstruction("Target");
        o->transform()->localPosition = at;
        auto* t = o->AddComponent<CountingTarget>();
        t->hp = hp;
        env.scene->FinishConstruction(o);
        return t;
    }
    engine::Transform* Marker(glm::vec3 at) {
        engine::GameObject* o = env.scene->CreateGameObject("Marker");
        o->transform()->localPosition = at;
        return o->transform();
    }
};

// The dead target stays in memory until the frame ends, so it can still be hit and read in the
// meantime. The second blow must neither push health below 0 nor cause a second death.
TEST_F(Damage, AKillingBlowDiesOnceAndLaterBlowsLeaveHealthAtZero) {
    CountingTarget* t = Target(3);
    EXPECT_EQ(t->maxHp(), 3) << "copied from hp at creation";
    t->TakeDamage(3);
    EXPECT_EQ(t->hp, 0);
    EXPECT_FALSE(t->isAlive()) << "0 counts as dead";
    EXPECT_EQ(t->deaths, 1);
    t->TakeDamage(1);
    EXPECT_EQ(t->hp, 0);
    EXPECT_EQ(t->deaths, 1) << "Die is not called again";
    // The reference turns false when its object is destroyed, whereas the plain pointer must not
    // be used after the frame.
    const engine::Ref<CountingTarget> ref(t);
    Frame();
    EXPECT_FALSE(ref) << "destroyed at the end of the frame";
}

// Subtracting NaN would turn health into NaN, and since comparisons with NaN are false, such a
// target could never be found dead.
TEST_F(Damage, ABrokenDamageValueIsRefusedAndChangesNothing) {
    CountingTarget* t = Target(3);
    t->TakeDamage(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(t->hp, 3);
    EXPECT_EQ(t->deaths, 0);
}

// The limit itself still counts as soft: 3 gives the soft pulse and 3.5 the heavy one. A blow of 0
// pulses too.
TEST_F(Damage, OnlyDamageAboveThreeGivesTheHeavyPulse) {
    VibrationManager* vibration = AddHaptics();
    struct Case {
        float damage;
        const char* pulse;
    };
    const Case cases[] = {
        {3.f, "SoftImpact"}, {3.5f, "HeavyImpact"}, {0.f, "SoftImpact"}, {10.f, "HeavyImpact"}};
    for (const Case& c : cases) {
        // With 100 health no case kills its target, so only the pulse of the blow itself is heard.
        CountingTarget* t = Target(100);
        Run(1);  // past the channel's throttle
        // Empties the record, so the comparison below sees nothing but this case's pulse.
        vibration->TakePulsed();
        t->TakeDamage(c.damage);
        EXPECT_EQ(vibration->TakePulsed(), std::vector<std::string>{c.pulse}) << c.damage;
    }
}

// The comparison is strict, so 4.99 is inside a range of 5 and 5 is not. Against the player the
// limit is 7.5 even though the monster's own range is 5.
TEST_F(Damage, ATargetExactlyAtTheLimitIsOutOfRange) {
    Frame();
    struct Case {
        const char* name;
        bool player;  // the limit is the player's losing range, 7.5
        float distance;
        bool inRange;
    };
    const Case cases[] = {{"just inside range", false, 4.99f, true},
                          {"exactly range", false, 5.f, false},
                          {"beyond range", false, 6.f, false},
                          {"the player, beyond range but inside 7.5", true, 7.4f, true},
                          {"the player, exactly 7.5", true, 7.5f, false}};
    for (const Case& c : cases) {
        Monster* m = SpawnMonster({{0, 0, 0}, 3, 5});
        engine::Transform* target = c.player ? player->transform() : Marker({0, 0, 0});
        target->SetPosition({0, 0, c.distance});
        m->aMonsterBehaviour()->SetTarget(target);
        EXPECT_EQ(m->IsTargetInRange(), c.inRange) << c.name;
    }
}

TEST_F(Damage, WithoutATargetNothingIsInRangeAndABlowIsDropped) {
    Frame();
    Monster* m = SpawnMonster();
    m->Active();
    // Cleared after the activation, since activating a monster can make it choose a target.
    m->aMonsterBehaviour()->SetTarget(nullptr);
    EXPECT_FALSE(m->IsTargetInRange());
    m->HitTarget();  // nothing to hit
    EXPECT_EQ(game->state(), Game::States::Home);
}

// A loss needs all three conditions at once: an enemy, a running game and a distance below 7.5.
// Each of the last three cases breaks just one of them.
TEST_F(Damage, AnEnemyLandingABlowOnThePlayerLosesTheLevelOnlyWhilePlaying) {
    Frame();
    struct Case {
        const char* name;
        bool enemy;
        bool playing;
        float distance;
        Game::States after;
    };
    const Case cases[] = {
        {"enemy within 7.5 while playing", true, true, 7.f, Game::States::Lose},
        {"enemy too far", true, true, 8.f, Game::States::Playing},
        {"enemy at home", true, false, 1.f, Game::States::Home},
        {"team monster aimed at the player", false, true, 1.f, Game::States::Playing},
    };
    for (const Case& c : cases) {
        // The previous case may have ended in a loss, so each one starts again from the home
        // screen.
        game->SetState(Game::States::Home);
        Frame();
        if (c.playing) game->SetState(Game::States::Playing);
        Monster* m = SpawnMonster({{0, 0, 0}});
        m->SetEnemy(c.enemy);
        m->Active();
        player->transform()->SetPosition({0, 0, c.distance});
        m->aMonsterBehaviour()->SetTarget(player->transform());
        m->HitTarget();
        EXPECT_EQ(game->state(), c.after) << c.name;
    }
}

// Follows one blow from the order to the landing: Attack stops the walker, HitTarget takes 2 from
// 5 health and gives the walking speed back.
TEST_F(Damage, ABlowInRangeTakesTheDamagesOffTheTargetAndLetsTheAttackerWalkAgain) {
    Frame();
    Monster* attacker = SpawnMonster({{0, 0, 0}, 3, 5});
    CountingTarget* victim = Target(5, {0, 0, 4});
    Frame();
    attacker->damages = 2;
    attacker->aMonsterBehaviour()->SetTarget(victim->transform());
    attacker->Active();
    engine::NavMeshAgent* agent = attacker->GetComponent<engine::NavMeshAgent>();
    // Remembered before the strike, because Attack sets the agent's speed to 0.
    const float walking = agent->speed;
    attacker->Attack();
    EXPECT_FALSE(attacker->canAttack);
    EXPECT_EQ(agent->speed, 0) << "stands while it strikes";
    // Calls the method by name, the way an animation event does, so renaming HitTarget would make
    // this fail.
    EXPECT_TRUE(attacker->CallOperation("HitTarget")) << "the attack clip's event";
    EXPECT_EQ(victim->hp, 3);
    EXPECT_EQ(agent->speed, walking);
    // The distance is measured when the blow lands, so a victim that has moved from 4 to exactly 5
    // units away is missed.
    victim->transform()->SetPosition({0, 0, 5});
    attacker->HitTarget();
    EXPECT_EQ(victim->hp, 3) << "exactly range away is out";
}

// With attackSpeed at 1, the monster is still blocked at 0.9 s and free at 1.1 s. HitTarget is not
// called here, so the release depends on time alone.
TEST_F(Damage, AnAttackMayFollowOnlyAfterAttackSpeedSeconds) {
    Frame();
    Monster* m = SpawnMonster({{0, 0, 0}, 3, 5, false});
    m->attackSpeed = 1;
    m->Active();
    m->Attack();
    Run(0.9f);
    EXPECT_FALSE(m->canAttack);
    Run(0.2f);
    EXPECT_TRUE(m->canAttack) << "independent of the blow landing";
}

TEST_F(Damage, AnInactiveOrDeadMonsterIgnoresOrders) {
    Frame();
    Monster* m = SpawnMonster({{0, 0, 0}, 3, 5, false});
    auto* agent = m->GetComponent<engine::NavMeshAgent>();
    // MoveTo switches the agent on when it accepts an order. Disabling it first makes an ignored
    // order visible as an agent that is still off.
    agent->SetEnabled(false);
    m->MoveTo({5, 0, 5});
    EXPECT_FALSE(agent->enabled()) << "inactive: the agent is untouched";
    m->Attack();
    EXPECT_TRUE(m->canAttack);
    m->Active();
    // Writing the health directly makes the monster count as dead without calling Die, so it is
    // not destroyed and can be revived below by setting 3 again.
    m->hp = 0;
    m->MoveTo({5, 0, 5});
    EXPECT_FALSE(agent->enabled()) << "dead: the agent is untouched";
    m->hp = 3;
    m->MoveTo({5, 0, 5});
    EXPECT_TRUE(agent->enabled()) << "active and alive: the agent joins the crowd";
}

}  // namespace
