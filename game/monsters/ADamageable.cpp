/*
 * Keeps a creature's health from loading to death: Awake records the maximum, TakeDamage lowers
 * hp, and the blow that uses it up leads to Die.
 */
#include "game/monsters/ADamageable.h"

#include <spdlog/spdlog.h>

#include <cmath>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/framework/MVManager.h"
#include "game/framework/VibrationManager.h"

namespace game {

void ADamageable::Fields(engine::FieldVisitor& v) {
    MVBehaviour::Fields(v);
    // A creature starts alive: one of no health would stand on its step for ever, unbeaten.
    v("hp", hp, engine::Between(1, MAX_HP));
}

void ADamageable::Awake() {
    MVBehaviour::Awake();
    // The starting health becomes the maximum, so hp must hold its loaded value before Awake runs.
    _maxHp = hp;
}

void ADamageable::TakeDamage(float damage) {
    // A NaN would turn hp into NaN, for which hp <= 0 is false, and the creature could not die.
    if (!std::isfinite(damage)) {
        spdlog::error("{}: TakeDamage ignored a damage that is not a number", gameObject()->name);
        return;
    }
    if (MVManager* mv = MVMANAGER.Get(); mv && mv->vibrationManager) {
        if (damage > HEAVY_DAMAGE)
            mv->vibrationManager->HeavyImpact();
        else
            mv->vibrationManager->SoftImpact();
    }
    if (hp <= 0) return;
    hp -= damage;
    if (hp <= 0) Die();
}

void ADamageable::Die() {
    // Cuts off the overshoot (2 hp minus 5 gives -3, stored as 0) and makes further hits in this
    // frame stop at the hp check.
    hp = 0;
    scene()->Destroy(gameObject());
}

}  // namespace game
