/*
 * Carries out a monster's orders while it is active and alive, moving through the AgentController
 * and taking the target from the behaviour. An attack has two halves: Attack stops the agent and
 * clears canAttack, then HitTarget, run by a timer or by the operation of that name, restores the
 * speed and resolves the blow. Both halves check _isActive and hp for themselves, because the
 * monster can die or be retired between them.
 */
#include "game/monsters/AMonster.h"

#include <spdlog/spdlog.h>

#include <glm/geometric.hpp>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "game/core/Game.h"
#include "game/monsters/AMonsterBehaviour.h"
#include "game/monsters/AgentController.h"
#include "game/player/Player.h"

namespace game {

void AMonster::Fields(engine::FieldVisitor& v) {
    ADamageable::Fields(v);
    v("range", range);
    v("attackSpeed", attackSpeed);
    v("damages", damages);
    v("hitDelay", hitDelay);
}

void AMonster::Operations(engine::OperationList& ops) {
    ADamageable::Operations(ops);
    ops.Add("HitTarget", [this] { HitTarget(); });
}

void AMonster::Awake() {
    ADamageable::Awake();
    _agentController = engine::Ref<AgentController>(GetComponent<AgentController>());
    _behaviour = engine::Ref<AMonsterBehaviour>(GetComponent<AMonsterBehaviour>());
    // Only logged: later uses test the pointer, so a monster without a controller can still
    // strike, but MoveTo does nothing.
    if (!_agentController)
        spdlog::error("{}: a monster needs an AgentController on its object", gameObject()->name);
}

AMonsterBehaviour* AMonster::aMonsterBehaviour() const {
    return _behaviour.Get();
}

void AMonster::SetBehaviour(AMonsterBehaviour* behaviour) {
    _behaviour = engine::Ref<AMonsterBehaviour>(behaviour);
}

AgentController* AMonster::agentController() const {
    return _agentController.Get();
}

void AMonster::TakeDamage(float damage) {
    // The base applies the damage first, so the behaviour reacts to the state after the blow.
    ADamageable::TakeDamage(damage);
    // Told even when this blow killed the monster.
    if (AMonsterBehaviour* b = aMonsterBehaviour()) b->OnDamageTaken();
}

void AMonster::Active() {
    _isActive = true;
}

void AMonster::Victory() {
    // The false keeps the speed that ResetSpeed returns to, and -1 means that no timer brings the
    // old speed back.
    if (AgentController* a = agentController()) a->SetSpeed(0, false, -1);
    // Being inactive also makes a HitTarget still pending from an earlier attack return before
    // ResetSpeed, so the monster stays still.
    _isActive = false;
    if (AMonsterBehaviour* b = aMonsterBehaviour()) b->SetEnabled(false);
}

void AMonster::Attack() {
    if (!_isActive || hp <= 0) return;
    canAttack = false;
    // The speed comes back when the blow lands.
    if (AgentController* a = agentController()) a->SetSpeed(0, false, -1);
    // With attackSpeed 1 and hitDelay 0.4, the blow lands at 0.4 s and the next attack may start
    // at 1 s.
    InvokeCallback(attackSpeed, [this] { canAttack = true; });
    // With a positive hitDelay the clip must not call HitTarget as well, or one attack would land
    // two blows.
    if (hitDelay > 0) InvokeCallback(hitDelay, [this] { HitTarget(); });
}

void AMonster::SetIdle() {
    if (AMonsterBehaviour* b = aMonsterBehaviour()) b->SetEnabled(false);
    if (AgentController* a = agentController()) {
        a->Disable();
        a->SetEnabled(false);
    }
}

void AMonster::MoveTo(const glm::vec3& position) {
    if (!_isActive || hp <= 0) return;
    // The false keeps the current speed, so a chase order given during an attack does not end the
    // standstill; the 0 lets a request through on each frame.
    if (AgentController* a = agentController()) a->GoTo(position, false, 0);
}

void AMonster::HitTarget() {
    if (!_isActive || hp <= 0) return;
    // Done before the target is looked at, so the monster can walk again even when the blow finds
    // no target or misses.
    if (AgentController* a = agentController()) a->ResetSpeed();
    AMonsterBehaviour* behaviour = aMonsterBehaviour();
    if (!behaviour) return;
    // May choose a new target: what follows uses the one chosen now.
    behaviour->OnDamageInflicted();
    engine::Transform* target = behaviour->target();
    if (!target) return;
    Player* player = PLAYER.Get();
    const bool targetIsPlayer = player && target == player->transform();
    if (targetIsPlayer) {
        // An ally that targets the player never hurts it.
        Game* game = GAME.Get();
        if (_isEnemy && game && game->state() == Game::States::Playing && IsTargetInRange())
            player->Lose();
        return;
    }
    // Checked again at impact, because the target may have moved or changed since Attack; a miss
    // deals nothing.
    if (!IsTargetInRange()) return;
    if (ADamageable* victim = target->gameObject()->GetComponent<ADamageable>())
        victim->TakeDamage(static_cast<float>(damages));
    else
        spdlog::warn("{}: the target {} cannot take damage", gameObject()->name,
                     target->gameObject()->name);
}

bool AMonster::IsTargetInRange() const {
    const AMonsterBehaviour* behaviour = aMonsterBehaviour();
    const engine::Transform* target = behaviour ? behaviour->target() : nullptr;
    if (!target) return false;
    float limit = range;
    if (const Player* player = PLAYER.Get(); player && target == player->transform())
        limit = player->rangeLose();
    // Height counts: a target 3 away along the ground and 4 above is at distance 5, just out of
    // reach for a range of 5.
    return glm::length(target->position() - transform()->position()) < limit;
}

void AMonster::SetRange(float multiplier) {
    // Written as a negation so that NaN is refused too.
    if (!(multiplier > 0)) {
        spdlog::error("{}: SetRange needs a positive multiplier, got {}", gameObject()->name,
                      multiplier);
        return;
    }
    range *= multiplier;
    // A multiplier of 2 turns range 5 into 10 and halves the agent's radius; repeated calls
    // multiply up.
    if (AgentController* a = agentController()) a->SetRange(1 / multiplier);
}

}  // namespace game
