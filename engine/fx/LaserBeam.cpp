/*
 * Corrects bad sizes once in Awake and derives both end points from the transform on each call, so
 * the beam follows its object without storing positions.
 */
#include "engine/fx/LaserBeam.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

void LaserBeam::Fields(FieldVisitor& v) {
    v("beamColor", beamColor);
    v("length", length);
    v("width", width);
}

void LaserBeam::Awake() {
    if (length < 0 || width < 0) {
        spdlog::warn("LaserBeam on '{}': negative length {} or width {}, drawn as 0",
                     transform()->Path(), length, width);
        length = std::max(0.f, length);
        width = std::max(0.f, width);
    }
}

glm::vec3 LaserBeam::startPoint() const {
    return transform()->position();
}

// forward() comes from rotation alone, so the object's scale does not stretch the beam.
glm::vec3 LaserBeam::endPoint() const {
    return transform()->position() + transform()->forward() * length;
}

}  // namespace engine
