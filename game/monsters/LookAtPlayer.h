// LookAtPlayer: keeps its object turned towards the eye the scene is seen from, through the
// look-at constraint on the same object, whose first source it points at the scene's camera when
// it starts. The camera is the eye whichever virtual camera holds the view (the gameplay view, a
// safari's or a trade's, a cinematic), so a health bar or a refusal mark reads flat on the screen
// wherever the player stands; without a camera the player is faced instead. Health bars derive
// from it.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class LookAtConstraint;
class Transform;
}  // namespace engine

namespace game {

class LookAtPlayer : public MVBehaviour {
public:
    void Awake() override;
    void Start() override;

    engine::LookAtConstraint* lookAtConstraintHp() const;

private:
    // The scene's first enabled camera, else the player; nullptr when there is neither.
    engine::Transform* Eye() const;

    engine::Ref<engine::LookAtConstraint> _lookAtConstraintHp;
};

}  // namespace game
