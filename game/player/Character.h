// Character: the trainer figure the player plays: it stands on the map, holds one item at its hand
// anchor and plays the aiming, throwing and capturing poses through its animator ("aim",
// "capturing", "launch", "change", "lose"). The throw clip calls Launch at its release frame.
//
// The hand sits right of and above the character's middle, and the capture laser leaves along the
// held cube's up axis. So that the beam goes where the player looks, the hand is turned once, at
// creation, so that this axis meets the character's forward line at `aimDistance` ahead and
// `aimHeight` above its feet: where monsters stand and how high their bodies are. A straight-ahead
// hold then lands on a monster straight ahead.
#pragma once

#include <functional>

#include <glm/vec3.hpp>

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
    // Above this distance an aim is taken as parallel to the hand's axis (no meeting point).
    static constexpr float MIN_AIM_DISTANCE = 1.f;

    engine::Ref<engine::Transform> captureCubePos;  // the hand anchor
    engine::AssetRef<CaptureCube> pfCaptureCube;
    float aimDistance =
        17.f;  // world units ahead where the held cube's up axis meets the forward line
    float aimHeight = 0.6f;  // world units above the character's feet, at that point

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

    // The local Euler angles (degrees: pitch, heading, 0) that put the capture laser's line
    // through `point` (world): the line leaves the hand along a held item's up axis. Found by a
    // few rounds of correction, since the hand is off the character's pivot.
    glm::vec3 AnglesToAim(const glm::vec3& point) const;

private:
    // Turns the hand anchor so that a held item's up axis meets the aim point (see the header).
    void ConvergeHand();

    engine::Ref<engine::Animator> _animator;
    engine::Ref<AThrowable> _throwable;
    engine::RoutineHandle _coroutine;
};

}  // namespace game
