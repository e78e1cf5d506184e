// What a shipped monster's animator shows: a flinch when hit between blows, never in the middle
// of one, and its death.
#include "tests/game/player/TeamWorld.h"

#include "engine/anim/Animator.h"
#include "game/core/Map.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/monsters/Monster.h"

using namespace team_test;

namespace {

// Drives the animator of a monster standing on the current step of a running game and reads its
// state by name. Timing matters: each check falls in a short window after a hit or trigger.
class MonsterAnimation : public TeamWorld {
protected:
    game::Monster* Wild() const {
        return game()->map()->steps()->step()->gameObject()->GetComponentInChildren<game::Monster>();
    }
};

TEST_F(MonsterAnimation, AHitFlinchesBetweenBlowsButNeverCutsOneShort) {
    Start();
    Play();
    game::Monster* m = Wild();
    engine::Animator* a = m->animator();
    ASSERT_NE(a, nullptr);
    Run(1.5f);
    ASSERT_TRUE(a->IsInState("Walk")) << a->currentStateName();
    m->TakeDamage(0.5f);
    Run(0.15f);
    EXPECT_TRUE(a->IsInState("Hit")) << a->currentStateName();
    Run(0.3f);
    EXPECT_FALSE(a->IsInState("Hit")) << "a short flinch";

    // The trigger is set directly, so the blow starts without an opponent in reach.
    a->SetTrigger("attack");
    Frame();
    ASSERT_TRUE(a->IsInState("Attack"));
    m->TakeDamage(0.5f);
    // Shorter than the 0.15 seconds after which the first hit showed its flinch, so the blow
    // itself is still running.
    Run(0.1f);
    EXPECT_TRUE(a->IsInState("Attack")) << "the blow goes on";
}

TEST_F(MonsterAnimation, DyingPlaysTheDeath) {
    Start();
    Play();
    game::Monster* m = Wild();
    engine::Animator* a = m->animator();
    // Damage equal to the remaining health is enough to kill.
    m->TakeDamage(m->hp);
    Run(0.1f);
    EXPECT_TRUE(a->IsInState("Death")) << a->currentStateName();
}

}  // namespace
