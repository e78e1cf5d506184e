// AMonsterBehaviour: the base of the components that decide, every frame, where a monster goes
// and when it attacks. The monster only carries out the orders (MoveTo, Attack, Victory);
// disabling the behaviour stops every decision. A target that was destroyed reads as none.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/MVBehaviour.h"

namespace game {

class AMonster;

class AMonsterBehaviour : public MVBehaviour {
public:
    void Awake() override;
    void Update() override { Action(); }

    engine::Transform* target() const { return _target.Get(); }
    void SetTarget(engine::Transform* t) { _target = engine::Ref<engine::Transform>(t); }
    AMonster* aMonster() const;

    // After the monster's health was taken (even by the killing blow).
    virtual void OnDamageTaken() {}
    // Just before the monster's blow is resolved.
    virtual void OnDamageInflicted() {}
    // Chooses a target; the map asks every fighting monster when one is activated.
    virtual void Aggro() {}

protected:
    virtual void Action() {}

    engine::Ref<engine::Transform> _target;
    engine::Ref<AMonster> _aMonster;
};

}  // namespace game
