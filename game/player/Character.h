// Character: the trainer figure the player plays: it stands on the map, holds one item at its hand
// anchor and plays the aiming, throwing and capturing poses through its animator ("aim",
// "capturing", "launch", "change", "lose"). Throwing and items arrive with the capture cube.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class Character : public MVBehaviour {
public:
    static constexpr float FORCE_FORWARD = 950;
    static constexpr float FORCE_UP = 150;

    engine::Ref<engine::Transform> captureCubePos;  // the hand anchor

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    engine::Animator* animator() const;

private:
    engine::Ref<engine::Animator> _animator;
};

}  // namespace game
