// VirtualCamera: a proposed view that takes over the scene's Camera while it is live (its object
// active and the component enabled). Of the live ones, the highest priority wins, and on a tie the
// one activated most recently, so turning a camera on is enough to cut or blend to it and turning
// it off hands the view back.
//
// Placement: with no `follow` target the eye sits at this object's own world position, so a
// virtual camera can be parented, tweened or animated like any object. With `follow`, the eye is
// the target's world position plus `followOffset`, the offset read in the target's frame
// (turning with it, ignoring its scale) or in world axes (`followFrame`). Aim: at `lookAt`'s
// world position plus `lookAtOffset` (world axes) when set, so a shot can frame a face above the
// feet a target stands on; otherwise this object's own world rotation.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/camera/CameraBlend.h"
#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;

enum class FollowFrame {
    Target,  // the offset turns with the follow target
    World,   // the offset is in world axes
};

constexpr std::array<std::string_view, 2> EnumNames(FollowFrame) {
    return {"Target", "World"};
}

class VirtualCamera : public Component {
public:
    static constexpr float MIN_FIELD_OF_VIEW = 1.f;
    static constexpr float MAX_FIELD_OF_VIEW = 179.f;
    static constexpr float DEFAULT_FIELD_OF_VIEW = 60.f;

    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    glm::vec3 lookAtOffset{0.f};  // world units, added to lookAt's position
    glm::vec3 followOffset{0.f};
    FollowFrame followFrame = FollowFrame::Target;
    float fieldOfView = DEFAULT_FIELD_OF_VIEW;  // vertical, degrees
    // When set, a blend towards this camera uses `blendIn` instead of the Camera's own blend (a
    // cut into a one-frame transition shot, a slow move into a cinematic).
    bool overrideBlend = false;
    CameraBlend blendIn;
    // When set, the view leaves this camera with a cut whatever the next one asks: a stage
    // that closes gives the level back at once instead of swinging across the world.
    bool cutOnExit = false;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    bool live() const { return isActiveAndEnabled(); }
    // Orders ties of priority: larger was activated later. 0 while not live.
    uint64_t activation() const { return _activation; }

    // The view this camera proposes now, from the current placement of its targets. A field of
    // view out of range is clamped here (and reported once when the camera goes live).
    CameraState State() const;

private:
    uint64_t _activation = 0;
};

}  // namespace engine
