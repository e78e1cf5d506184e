// LookAtPlayer: keeps its object turned towards the player, through the look-at constraint on
// the same object (whose first source it points at the player when it starts). Health bars derive
// from it; without a player the main camera is faced instead.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class LookAtConstraint;
}

namespace game {

class LookAtPlayer : public MVBehaviour {
public:
    void Awake() override;
    void Start() override;

    engine::LookAtConstraint* lookAtConstraintHp() const;

private:
    engine::Ref<engine::LookAtConstraint> _lookAtConstraintHp;
};

}  // namespace game
