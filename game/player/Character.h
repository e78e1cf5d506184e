// Character: the trainer figure the player plays: it stands on the map, holds one item at its hand
// anchor and plays the aiming, throwing and capturing poses through its animator ("aim",
// "capturing", "launch", "change", "lose"). The throw clip calls Launch at its release frame.
#pragma once

#include <functional>

#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class AThrowable;
class CaptureCube;

class Character : public MVBehaviour {
public:
    static constexpr float FORCE_FORWARD = 950;
    static constexpr float FORCE_UP = 150;
    static constexpr float CHANGE_ITEM_TIME = 0.5f;

    engine::Ref<engine::Transform> captureCubePos;  // the hand anchor
    engine::AssetRef<CaptureCube> pfCaptureCube;

    void Fields(engine::FieldVisitor& v) override;
    void Operations(engine::OperationList& ops) override;
    void Awake() override;

    engine::Animator* animator() const;
    // The item in the hand (or thrown and not yet back); none once its object is gone.
    AThrowable* throwable() const;
    void SetThrowable(AThrowable* item);

    // Throws the held item along the character's up and forward axes.
    void Launch();
    // Sends the held item to `position` in a one-second jump and empties the hand.
    void LaunchAt(const glm::vec3& position);
    void StartCapture();
    void EndCapture();
    // Replaces the held item by a new `newItem` 0.5 s from now, then calls `onItemSpawned`;
    // a later call cancels an earlier one still waiting.
    void ChangeItem(AThrowable* newItem, std::function<void(AThrowable*)> onItemSpawned);

private:
    engine::Ref<engine::Animator> _animator;
    engine::Ref<AThrowable> _throwable;
    engine::RoutineHandle _coroutine;
};

}  // namespace game
