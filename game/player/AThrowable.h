// AThrowable: the base of every item the character holds at its hand and throws (the capture
// cube, potions). It owns the item's rigid body and collider: in the hand the body is
// kinematic and the collider off; a throw re-parents the item onto the map, grows it, switches
// the collider on and lets physics carry it.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class AThrowable : public MVBehaviour {
public:
    static constexpr float LAUNCH_SCALE = 3.f;       // times the scale in the hand
    static constexpr float LAUNCH_SCALE_TIME = 1.f;  // seconds
    static constexpr float LAUNCH_AT_HEIGHT = 3.f;

    void Awake() override;
    void OnDestroyNotQuitting() override;

    // A physics throw: `throwDirection` is a force applied during one physics step.
    virtual void Launch(const glm::vec3& throwDirection);
    // A scripted throw: a jump to a world position lasting `launchTime` seconds.
    virtual void LaunchAt(const glm::vec3& position, float launchTime = 1.f);

    engine::Rigidbody* rigidbody() const;
    engine::Collider* collider() const;

protected:
    virtual void _Launch();

    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<engine::Collider> _collider;
};

}  // namespace game
