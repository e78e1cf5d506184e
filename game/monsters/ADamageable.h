// ADamageable: everything that can be hurt in a level: health, the enemy flag and death.
#pragma once

#include "game/core/MVBehaviour.h"

namespace game {

class ADamageable : public MVBehaviour {
public:
    float hp = 3;  // alive while above 0

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    bool isAlive() const { return hp > 0; }
    bool isEnemy() const { return _isEnemy; }
    void SetEnemy(bool enemy) { _isEnemy = enemy; }
    float maxHp() const { return _maxHp; }
    void SetMaxHp(float value) { _maxHp = value; }

    virtual void TakeDamage(float damage);
    virtual void Die();

protected:
    bool _isEnemy = false;
    float _maxHp = 0;
};

}  // namespace game
