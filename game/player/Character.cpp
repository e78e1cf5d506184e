/*
 * Keeps one throwable item in the character's hand and passes throws and captures on to it. Launch
 * leaves the item referenced after the throw, while LaunchAt lets go of it. ChangeItem works in
 * two steps: it clears the hand at once, then a delayed callback spawns the replacement, and
 * Player stays in ChangingItem until the hand is filled.
 */
#include "game/player/Character.h"

#include "engine/anim/Animator.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Operations.h"
#include "game/player/CaptureCube.h"
#include "game/player/Player.h"

namespace game {

void Character::Fields(engine::FieldVisitor& v) {
    v("captureCubePos", captureCubePos);
    v("pfCaptureCube", pfCaptureCube);
}

void Character::Operations(engine::OperationList& ops) {
    MVBehaviour::Operations(ops);
    ops.Add("Launch", [this] { Launch(); });
}

void Character::Awake() {
    MVBehaviour::Awake();
    _animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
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
    _throwable.Reset();
}

void Character::StartCapture() {
    if (auto* cube = dynamic_cast<CaptureCube*>(throwable())) cube->StartCapture();
}

void Character::EndCapture() {
    if (auto* cube = dynamic_cast<CaptureCube*>(throwable())) cube->EndCapture();
}

void Character::ChangeItem(AThrowable* newItem, std::function<void(AThrowable*)> onItemSpawned) {
    // Runs while the old item is still in the hand, because ending the capture reaches the cube
    // through throwable().
    if (Player* player = PLAYER.Get()) player->EndCapture();
    if (_coroutine) StopRoutine(_coroutine);
    _coroutine = {};
    if (AThrowable* old = throwable()) scene()->DestroyImmediate(old->gameObject());
    _throwable.Reset();
    if (Player* player = PLAYER.Get()) player->SetState(Player::States::ChangingItem);
    if (engine::Animator* a = animator()) a->SetTrigger("change");
    // Held as a Ref so that a template destroyed during the wait reads as null; the callback then
    // leaves the hand empty and passes null to onItemSpawned.
    const engine::Ref<AThrowable> pf(newItem);
    _coroutine = InvokeCallback(CHANGE_ITEM_TIME, [this, pf, onItemSpawned = std::move(onItemSpawned)] {
        // The routine has run, so its handle is dropped and the next ChangeItem does not try to
        // stop it.
        _coroutine = {};
        AThrowable* made = nullptr;
        if (AThrowable* t = pf.Get(); t && captureCubePos) made = engine::Instantiate(t, captureCubePos.Get());
        _throwable = engine::Ref<AThrowable>(made);
        if (onItemSpawned) onItemSpawned(made);
    });
}

}  // namespace game
