/*
 * Turns a held item into a thrown one. Both throws go through _Launch, which grows the item, moves
 * it onto the map and enables its collider; then Launch applies a force, while LaunchAt tweens a
 * single jump to a position.
 */
#include "game/player/AThrowable.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/core/Game.h"
#include "game/core/Map.h"

namespace game {

void AThrowable::Awake() {
    MVBehaviour::Awake();
    _rigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    _collider = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
}

engine::Rigidbody* AThrowable::rigidbody() const {
    return _rigidbody.Get();
}

engine::Collider* AThrowable::collider() const {
    return _collider.Get();
}

void AThrowable::OnDestroyNotQuitting() {
    MVBehaviour::OnDestroyNotQuitting();
    if (engine::Rigidbody* rb = rigidbody()) engine::Tweens::Kill(rb->transform());
}

void AThrowable::_Launch() {
    // The target is worked out from the local scale in the hand, before the parent changes: 0.2
    // grows to 0.6.
    engine::Tweens::Scale(transform(), transform()->localScale * LAUNCH_SCALE, LAUNCH_SCALE_TIME);
    Game* game = GAME.Get();
    if (Map* map = game ? game->map() : nullptr) transform()->SetParent(map->transform(), true);
    if (engine::Collider* c = collider()) c->SetEnabled(true);
}

void AThrowable::Launch(const glm::vec3& throwDirection) {
    _Launch();
    if (engine::Rigidbody* rb = rigidbody()) {
        // Must come before AddForce, as a kinematic body does not react to forces.
        rb->SetKinematic(false);
        rb->AddForce(throwDirection, engine::ForceMode::Force);
    }
}

void AThrowable::LaunchAt(const glm::vec3& position, float launchTime) {
    _Launch();
    if (engine::Rigidbody* rb = rigidbody()) {
        rb->SetKinematic(false);
        engine::Tweens::Jump(rb->transform(), position, LAUNCH_AT_HEIGHT, 1, launchTime);
    }
}

}  // namespace game
