// CaptureVolume: what the capture laser aims at around a monster, a little larger than the body
// that walks and fights. It is a trigger capsule on an object of its own below the monster, sized
// when it is created from the body's capsule and `margin`: it touches nothing, so the body's
// physics stay as they are, while ray casts and overlaps find it. MonsterHit reads a hit on it as
// a hit on its monster.
#pragma once

#include "game/core/MVBehaviour.h"

namespace engine {
struct RaycastHit;
}

namespace game {

class Monster;

class CaptureVolume : public MVBehaviour {
public:
    static constexpr float MAX_MARGIN = 5.f;

    // Added to the body capsule's radius, and to each of its ends: the monster's own units
    // (its scale applies), 0 to MAX_MARGIN.
    float margin = 0.5f;

    void Fields(engine::FieldVisitor& v) override;
    // Sizes the trigger capsule on this object (adding one if there is none) around the first
    // solid capsule of the monster's object.
    void Awake() override;
};

// The monster a ray hit: the Monster on the hit collider's object or above it (its body, its
// capture volume); none for anything else, such as the ground.
Monster* MonsterHit(const engine::RaycastHit& hit);

}  // namespace game
