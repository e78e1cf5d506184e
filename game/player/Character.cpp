/*
 * Keeps one reference to the held item and passes throws and captures on to it. At creation the
 * hand is turned once towards the aim point, and the aim solver later works from whatever pose the
 * hand has. Changing items runs in two halves: the old item goes at once, and the new one is made
 * under the hand after a delay, so the hand is empty in between.
 */
#include "game/player/Character.h"

#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/player/CaptureCube.h"
#include "game/player/Player.h"

namespace game {

void Character::Fields(engine::FieldVisitor& v) {
    v("captureCubePos", captureCubePos);
    v("pfCaptureCube", pfCaptureCube);
    v("aimDistance", aimDistance);
    v("aimHeight", aimHeight);
}

void Character::Operations(engine::OperationList& ops) {
    MVBehaviour::Operations(ops);
    ops.Add("Launch", [this] { Launch(); });
}

void Character::Awake() {
    MVBehaviour::Awake();
    _animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    ConvergeHand();
}

void Character::ConvergeHand() {
    engine::Transform* hand = captureCubePos.Get();
    // Written as a negated comparison so that a NaN distance also leaves the hand as it was
    // placed.
    if (!hand || !(aimDistance >= MIN_AIM_DISTANCE)) return;
    const glm::vec3 target = transform()->TransformPoint(glm::vec3(0.f, aimHeight, aimDistance));
    const glm::vec3 want = target - hand->position();
    const glm::vec3 have = hand->up();
    if (glm::length(want) < 1e-4f) return;
    // The shortest turn from the present up axis to the wanted one is applied in world space,
    // hence in front of the hand's own rotation. The hand's position does not change, so the line
    // starts where it did.
    hand->SetRotation(glm::rotation(have, glm::normalize(want)) * hand->rotation());
}

namespace {

// Degrees from +Z towards +X: (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
float HeadingOf(const glm::vec3& d) {
    return glm::degrees(std::atan2(d.x, d.z));
}
// Positive looks down, as the character's pitch does.
float PitchOf(const glm::vec3& d) {
    return glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
}
}  // namespace

glm::vec3 Character::AnglesToAim(const glm::vec3& point) const {
    const engine::Transform* t = transform();
    const engine::Transform* hand = captureCubePos.Get();
    const engine::Transform* parent = t->parent();
    const glm::quat parentRotation = parent ? parent->rotation() : glm::quat(1, 0, 0, 0);
    // Everything in the frame the local angles turn in: the character's parent's axes, about the
    // character's pivot.
    const glm::vec3 toPoint = glm::inverse(parentRotation) * (point - t->position());
    // Only the rotation is undone, so the hand's offset stays in world units. Offset and axis are
    // fixed in the character's frame and can be turned by any trial angles below.
    const glm::quat toLocal = glm::inverse(t->rotation());
    const glm::vec3 handAt = hand ? toLocal * (hand->position() - t->position()) : glm::vec3(0.f);
    const glm::vec3 axis = hand ? toLocal * hand->up() : glm::vec3(0, 0, 1);
    // The first guess aims from the pivot. Each round turns the hand by the guess, compares the
    // beam's direction with the direction from the moved hand to the point, and adds the
    // difference in heading and pitch.
    glm::vec3 e(PitchOf(toPoint), HeadingOf(toPoint), 0.f);
    for (int round = 0; round < 6; ++round) {
        const glm::quat r = engine::QuatFromEuler(e);
        const glm::vec3 want = toPoint - r * handAt;
        const glm::vec3 have = r * axis;
        e.y += engine::DeltaAngle(HeadingOf(have), HeadingOf(want));
        e.x += PitchOf(want) - PitchOf(have);
    }
    // Brings the heading back to -180 up to, but not including, 180: 190 becomes 730, then 10,
    // then -170.
    e.y = std::fmod(e.y + 540.f, 360.f) - 180.f;
    return e;
}

engine::Animator* Character::animator() const {
    return _animator.Get();
}

AThrowable* Character::throwable() const {
    return _throwable.Get();
}

void Character::SetThrowable(AThrowable* item) {
    _throwable = engine::Ref<AThrowable>(item);
}

void Character::Launch() {
    AThrowable* item = throwable();
    if (!item) return;
    item->Launch(transform()->up() * FORCE_UP + transform()->forward() * FORCE_FORWARD);
}

void Character::LaunchAt(const glm::vec3& position) {
    if (AThrowable* item = throwable()) item->LaunchAt(position, 1.f);
    // The item is on its own from here, so a later ChangeItem will not destroy it in flight.
    // Launch keeps the reference instead, since a thrown cube can come back.
    _throwable.Reset();
}

void Character::StartCapture() {
    // An empty hand or another kind of throwable makes the cast null, and nothing happens.
    if (auto* cube = dynamic_cast<CaptureCube*>(throwable())) cube->StartCapture();
}

void Character::EndCapture() {
    if (auto* cube = dynamic_cast<CaptureCube*>(throwable())) cube->EndCapture();
}

void Character::ChangeItem(AThrowable* newItem, std::function<void(AThrowable*)> onItemSpawned) {
    // Ends a running capture while the old item still exists; it is destroyed a few lines below.
    if (Player* player = PLAYER.Get()) player->EndCapture();
    if (_coroutine) StopRoutine(_coroutine);
    _coroutine = {};
    if (AThrowable* old = throwable()) scene()->DestroyImmediate(old->gameObject());
    _throwable.Reset();
    if (Player* player = PLAYER.Get()) player->SetState(Player::States::ChangingItem);
    if (engine::Animator* a = animator()) a->SetTrigger("change");
    // Held as a reference because the template could go during the wait. In that case nothing is
    // made, and the callback still runs with null, so it must accept that.
    const engine::Ref<AThrowable> pf(newItem);
    _coroutine =
        InvokeCallback(CHANGE_ITEM_TIME, [this, pf, onItemSpawned = std::move(onItemSpawned)] {
            _coroutine = {};
            AThrowable* made = nullptr;
            if (AThrowable* t = pf.Get(); t && captureCubePos)
                made = engine::Instantiate(t, captureCubePos.Get());
            _throwable = engine::Ref<AThrowable>(made);
            // Called once the new item is in place, so the callback can already reach it through
            // throwable().
            if (onItemSpawned) onItemSpawned(made);
        });
}

}  // namespace game
