// AMonster: the fighting rules shared by every monster: reach, the delay between attacks, the
// damage of one blow, activation, and movement through its AgentController.
#pragma once

#include "engine/core/Ref.h"
#include "game/monsters/ADamageable.h"

namespace game {

class AMonsterBehaviour;

class AMonster : public ADamageable {
public:
    float range = 5;
    float attackSpeed = 1;
    int damages = 1;
    bool canAttack = true;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    bool isActive() const { return _isActive; }
    AMonsterBehaviour* aMonsterBehaviour() const;
    void SetBehaviour(AMonsterBehaviour* behaviour);

    virtual void Active() { _isActive = true; }
    virtual void Victory() { _isActive = false; }
    virtual void Attack() {}
    virtual void SetIdle() {}

protected:
    bool _isActive = false;
    engine::Ref<AMonsterBehaviour> _behaviour;
};

}  // namespace game
