// Camera: the eye the scene is drawn from. It owns the lens (vertical field of view, near and far
// planes), the clear colour, and the matrices and screen conversions for the current screen size
// (Services::ScreenWidth/Height).
//
// Placement: at the end of every frame (after all LateUpdate hooks) the camera copies position,
// rotation and field of view from the winning virtual camera (see VirtualCamera and CameraRig).
// When the winner changes it blends from where it is to the new view over `defaultBlend` (or the
// new camera's own `blendIn`), in scaled time unless `blendInUnscaledTime`. The first view it ever
// takes is a cut, so a level does not open with a swoop from the origin. With no live virtual
// camera it keeps whatever its transform holds.
//
// Conventions: the eye looks along its +Z with +Y up and +X to the right of the screen. The view
// matrix maps to OpenGL's eye space (looking down -Z), the projection is OpenGL's (depth -1 to 1).
// Screen points are pixels, x right and y up from the bottom-left corner.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/camera/CameraBlend.h"
#include "engine/camera/CameraState.h"
#include "engine/camera/Ray.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class VirtualCamera;

class Camera : public Component {
public:
    float fieldOfView = 60.f;  // vertical, degrees; written by the winning virtual camera
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Color clearColor{0.19f, 0.30f, 0.47f, 1.f};
    CameraBlend defaultBlend;          // 2 s ease-in-out
    bool blendInUnscaledTime = false;  // blends go on while the game is paused

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // The first enabled camera of the active scene (in the order cameras were enabled), or
    // nullptr when there is none.
    static Camera* main();

    // Width over height of the screen.
    static float aspect();
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    // The ray from the near plane through a pixel of the screen.
    Ray ScreenPointToRay(const glm::vec2& screenPoint) const;
    // Pixels of a world point, and in z its distance in front of the eye along forward (negative
    // behind, where x and y mean nothing).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

    // The virtual camera whose view this camera holds or is blending to; nullptr when none.
    VirtualCamera* liveVirtualCamera() const;
    bool blending() const { return _blending; }

private:
    friend class CameraRig;

    struct Lens {
        float fieldOfView, nearPlane, farPlane;
    };
    // The lens made safe to divide by: content errors were reported when the camera was enabled.
    Lens SafeLens() const;
    CameraState Current() const;
    void Apply(const CameraState& state);
    // Follows `winner` for one frame of `dt` seconds (nullptr: hold still).
    void Place(VirtualCamera* winner, float dt);

    Ref<VirtualCamera> _current;
    bool _placed = false;  // has taken a view from a virtual camera at least once
    bool _blending = false;
    CameraBlend _blend;
    float _elapsed = 0.f;
    CameraState _from;
    // The camera the blend leaves, followed while it exists; none when the blend started from
    // the middle of another blend, whose pose `_from` then holds still.
    Ref<VirtualCamera> _fromCamera;
};

}  // namespace engine
