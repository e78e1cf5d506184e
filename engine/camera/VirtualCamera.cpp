/*
 * Registers with the scene's CameraRig while enabled and works out the proposed view on demand.
 * State computes everything afresh from the targets' present transforms and stores nothing, so a
 * blend that asks each frame follows moving targets. Position is settled first, then aim, then the
 * lens.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

void VirtualCamera::Fields(FieldVisitor& v) {
    v("priority", priority);
    v("follow", follow);
    v("lookAt", lookAt);
    v("lookAtOffset", lookAtOffset);
    v("followOffset", followOffset);
    v("followFrame", followFrame);
    v("fieldOfView", fieldOfView, Between(MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW));
    v("overrideBlend", overrideBlend);
    v("blendIn", blendIn);
    v("cutOnExit", cutOnExit);
}

void VirtualCamera::OnEnable() {
    // Only reports: the field keeps its value, and State limits it at each call.
    if (!(fieldOfView >= MIN_FIELD_OF_VIEW && fieldOfView <= MAX_FIELD_OF_VIEW))
        spdlog::error("VirtualCamera '{}': fieldOfView {} is outside [{}, {}]; clamped",
                      transform()->Path(), fieldOfView, MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW);
    if (overrideBlend && blendIn.duration < 0.f)
        spdlog::error("VirtualCamera '{}': blendIn.duration {} is negative; treated as a cut",
                      transform()->Path(), blendIn.duration);
    // Each enabling takes a new number, so switching a camera off and on puts it ahead of others
    // of equal priority.
    _activation = CameraRig::Of(*scene()).Add(this);
}

void VirtualCamera::OnDisable() {
    CameraRig::Of(*scene()).Remove(this);
    _activation = 0;
}

CameraState VirtualCamera::State() const {
    CameraState s;
    const Transform* own = transform();
    if (const Transform* target = follow.Get()) {
        // For a target at (10, 0, 0) turned 90 degrees about +Y, offset (0, 0, -5) puts the eye at
        // (5, 0, 0) in the Target frame and at (10, 0, -5) in World.
        s.position = followFrame == FollowFrame::Target
                         ? target->position() + target->rotation() * followOffset
                         : target->position() + followOffset;
    } else {
        s.position = own->position();
    }
    s.rotation = own->rotation();
    if (const Transform* aim = lookAt.Get()) {
        // A target on the eye itself gives no direction: keep the own aim rather than snap.
        const glm::vec3 toTarget = aim->position() + lookAtOffset - s.position;
        // The length is squared, so the limit is a millionth of a unit.
        if (glm::dot(toTarget, toTarget) > 1e-12f) s.rotation = LookRotation(toTarget);
    }
    // clamp passes NaN straight through, and a NaN lens would poison every matrix.
    s.fieldOfView = std::isnan(fieldOfView)
                        ? DEFAULT_FIELD_OF_VIEW
                        : std::clamp(fieldOfView, MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW);
    return s;
}

}  // namespace engine
