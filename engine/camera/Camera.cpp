/*
 * Turns the transform, the lens and the screen size into matrices and pixel conversions, and moves
 * the transform frame by frame towards the winning virtual camera. Enabling reports bad values and
 * registers with the scene's CameraRig, through which main finds the camera. Matrices and
 * conversions take the lens from SafeLens, so they work with repaired values. Place keeps the
 * blend state and writes its result to the transform and fieldOfView that the matrices read, so
 * matrices taken before it hold the previous view.
 */
#include "engine/camera/Camera.h"

#include <cmath>

#include <spdlog/spdlog.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/FieldVisitor.h"
#include "engine/camera/CameraRig.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Services.h"

namespace engine {

namespace {

constexpr float FALLBACK_NEAR = 0.3f;
// Added to the near plane, not a far distance of its own: near 2 with far 1 puts the far plane at
// 1002.
constexpr float FALLBACK_DEPTH = 1000.f;

bool FieldOfViewValid(float degrees) {
    return degrees >= VirtualCamera::MIN_FIELD_OF_VIEW &&
           degrees <= VirtualCamera::MAX_FIELD_OF_VIEW;
}

}  // namespace

void Camera::Fields(FieldVisitor& v) {
    v("fieldOfView", fieldOfView,
      Between(VirtualCamera::MIN_FIELD_OF_VIEW, VirtualCamera::MAX_FIELD_OF_VIEW));
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("clearColor", clearColor);
    v("defaultBlend", defaultBlend);
    v("blendInUnscaledTime", blendInUnscaledTime);
}

void Camera::OnEnable() {
    const std::string where = transform()->Path();
    if (!FieldOfViewValid(fieldOfView))
        spdlog::error("Camera '{}': fieldOfView {} is outside [{}, {}]; {} is used", where,
                      fieldOfView, VirtualCamera::MIN_FIELD_OF_VIEW,
                      VirtualCamera::MAX_FIELD_OF_VIEW, VirtualCamera::DEFAULT_FIELD_OF_VIEW);
    if (!(nearClipPlane > 0.f))
        spdlog::error("Camera '{}': nearClipPlane {} must be above 0; {} is used", where,
                      nearClipPlane, FALLBACK_NEAR);
    // Compared with the repaired near plane, because that is the one the projection uses.
    if (!(farClipPlane > SafeLens().nearPlane))
        spdlog::error("Camera '{}': farClipPlane {} must be beyond nearClipPlane {}", where,
                      farClipPlane, nearClipPlane);
    if (defaultBlend.duration < 0.f)
        spdlog::error("Camera '{}': defaultBlend.duration {} is negative; treated as a cut", where,
                      defaultBlend.duration);
    CameraRig::Of(*scene()).Add(this);
}

// The blend state survives disabling: _placed stays true, so after enabling again a new winner can
// blend from the held pose instead of cutting as a first view does.
void Camera::OnDisable() {
    CameraRig::Of(*scene()).Remove(this);
}

VirtualCamera* Camera::liveVirtualCamera() const { return _current.Get(); }

// Uses Find rather than Of, so merely asking for the main camera creates no rig.
Camera* Camera::main() {
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    const CameraRig* rig = CameraRig::Find(*scene);
    if (!rig) return nullptr;
    for (Camera* c : rig->cameras())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

// A screen with no width or height gives 1, which keeps the projection free of a division by zero.
float Camera::aspect() {
    const int w = Services::ScreenWidth(), h = Services::ScreenHeight();
    return w > 0 && h > 0 ? float(w) / float(h) : 1.f;
}

Camera::Lens Camera::SafeLens() const {
    Lens lens{fieldOfView, nearClipPlane, farClipPlane};
    if (!FieldOfViewValid(lens.fieldOfView))
        lens.fieldOfView = VirtualCamera::DEFAULT_FIELD_OF_VIEW;
    // Near is repaired before far, because far is judged by it: near -1 with far 0.2 becomes 0.3
    // and 1000.3. The negated tests also catch NaN.
    if (!(lens.nearPlane > 0.f)) lens.nearPlane = FALLBACK_NEAR;
    if (!(lens.farPlane > lens.nearPlane)) lens.farPlane = lens.nearPlane + FALLBACK_DEPTH;
    return lens;
}

glm::mat4 Camera::viewMatrix() const {
    const Transform* t = transform();
    // Rigid inverse of the eye's placement (scale is no part of a view), then +Z forward becomes
    // OpenGL's -Z forward.
    const glm::mat4 worldToEye = glm::mat4_cast(glm::conjugate(glm::normalize(t->rotation()))) *
                                 glm::translate(glm::mat4(1.f), -t->position());
    return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * worldToEye;
}

glm::mat4 Camera::projectionMatrix() const {
    const Lens lens = SafeLens();
    return glm::perspective(glm::radians(lens.fieldOfView), aspect(), lens.nearPlane,
                            lens.farPlane);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screenPoint) const {
    const int w = Services::ScreenWidth(), h = Services::ScreenHeight();
    // Maps pixels to -1..1 across the screen: x 600 of 800 gives 0.5, the middle gives 0.
    const float nx = w > 0 ? 2.f * screenPoint.x / float(w) - 1.f : 0.f;
    const float ny = h > 0 ? 2.f * screenPoint.y / float(h) - 1.f : 0.f;
    const Lens lens = SafeLens();
    const float tanHalf = std::tan(glm::radians(lens.fieldOfView) * 0.5f);
    // Direction in the eye's own frame, scaled so that its depth is 1.
    const glm::vec3 local(nx * tanHalf * aspect(), ny * tanHalf, 1.f);
    const Transform* t = transform();
    const glm::quat r = glm::normalize(t->rotation());
    Ray ray;
    // local has depth 1, so scaling it by the near distance lands on the near plane. Normalising
    // it first would leave off-centre origins short of that plane.
    ray.origin = t->position() + r * (local * lens.nearPlane);
    ray.direction = glm::normalize(r * local);
    return ray;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 clip = projectionMatrix() * viewMatrix() * glm::vec4(world, 1.f);
    const Transform* t = transform();
    const float depth = glm::dot(world - t->position(), t->forward());
    // With this projection clip.w is the depth in front of the eye, so a point level with the eye
    // would divide by zero.
    if (std::abs(clip.w) < 1e-12f) return {0.f, 0.f, depth};
    const float w = float(Services::ScreenWidth()), h = float(Services::ScreenHeight());
    return {(clip.x / clip.w + 1.f) * 0.5f * w, (clip.y / clip.w + 1.f) * 0.5f * h, depth};
}

CameraState Camera::Current() const {
    return {transform()->position(), transform()->rotation(), fieldOfView};
}

void Camera::Apply(const CameraState& state) {
    transform()->SetPosition(state.position);
    transform()->SetRotation(state.rotation);
    fieldOfView = state.fieldOfView;
}

void Camera::Place(VirtualCamera* winner, float dt) {
    if (!winner) {
        // Nothing proposes a view: hold the last pose, even in the middle of a blend.
        _current.Reset();
        _blending = false;
        _fromCamera.Reset();
        return;
    }
    if (winner != _current.Get()) {
        const CameraBlend blend = winner->overrideBlend ? winner->blendIn : defaultBlend;
        const VirtualCamera* leaving = _current.Get();
        // _placed stays true once set, so a winner arriving after a spell with none can blend from
        // the held pose.
        if (!_placed || blend.IsCut() || (leaving && leaving->cutOnExit)) {
            _blending = false;
            _fromCamera.Reset();
        } else {
            // Leaving a settled view, follow the camera being left so the blend tracks it as it
            // moves; leaving a blend, start from the pose on screen now, as there is no single
            // camera behind it.
            _fromCamera = _blending ? Ref<VirtualCamera>() : _current;
            // Needed even when _fromCamera is set: if that camera goes away during the blend, the
            // last _from stays as the starting view.
            _from = Current();
            _blend = blend;
            // The frame of the switch adds no dt, so its weight is 0 and it still shows the view
            // being left.
            _elapsed = 0.f;
            _blending = true;
        }
        _current = winner;
    } else if (_blending) {
        _elapsed += dt;
    }
    _placed = true;

    const CameraState to = winner->State();
    if (!_blending) return Apply(to);
    if (const VirtualCamera* from = _fromCamera.Get()) _from = from->State();
    const float weight = _blend.Weight(_elapsed);
    if (weight >= 1.f) {
        _blending = false;
        _fromCamera.Reset();
        return Apply(to);
    }
    // With a 2 s EaseInOut, 0.5 s in, t is 0.25 and the weight 0.25 * 0.25 * 2.5, about 0.156.
    Apply(CameraState::Lerp(_from, to, weight));
}

}  // namespace engine
