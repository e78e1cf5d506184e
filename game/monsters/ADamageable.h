// ADamageable: the base of everything that can be hurt in a level. It owns the health, the side
// (enemy of the player's team or not) and death; every hit gives the player a haptic pulse whose
// strength follows the damage.
#pragma once

#include "game/core/MVBehaviour.h"

namespace game {

class ADamageable : public MVBehaviour {
public:
    // A blow above this gives the heavy pulse, the others (including exactly this) the soft one.
    static constexpr float HEAVY_DAMAGE = 3.f;
    // Most health content may give: far above any creature's, far below what would stall a
    // level (every blow and every bar counts in it).
    static constexpr float MAX_HP = 10000.f;

    float hp = 3;  // alive while strictly above 0; content gives 1 to MAX_HP

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    bool isAlive() const { return hp > 0; }
    bool isEnemy() const { return _isEnemy; }
    void SetEnemy(bool enemy) { _isEnemy = enemy; }
    float maxHp() const { return _maxHp; }
    void SetMaxHp(float value) { _maxHp = value; }

    // Pulses, then takes `damage` off a living object; the blow that brings hp to 0 or below
    // calls Die, once: an object already at 0 keeps its hp.
    virtual void TakeDamage(float damage);
    // hp becomes 0 and the object is destroyed at the end of the frame.
    virtual void Die();

protected:
    bool _isEnemy = false;
    float _maxHp = 0;
};

}  // namespace game
