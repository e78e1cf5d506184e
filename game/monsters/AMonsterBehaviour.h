// AMonsterBehaviour: the base of the components that decide, every frame, where a monster goes and
// when it attacks.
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

    virtual void OnDamageTaken() {}
    virtual void OnDamageInflicted() {}
    virtual void Aggro() {}

protected:
    virtual void Action() {}

    engine::Ref<engine::Transform> _target;
    engine::Ref<AMonster> _aMonster;
};

}  // namespace game
