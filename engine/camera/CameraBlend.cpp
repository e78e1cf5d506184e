#include "engine/camera/CameraBlend.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"

namespace engine {

void CameraBlend::Fields(FieldVisitor& v) {
    v("style", style);
    v("duration", duration);
}

float CameraBlend::Weight(float elapsed) const {
    if (IsCut()) return 1.f;
    // Elapsed time is a sum of frame times, which falls short of a round duration by rounding
    // alone; such a blend has ended all the same.
    const float t = std::clamp(elapsed / duration, 0.f, 1.f);
    if (t >= 1.f - END_TOLERANCE) return 1.f;
    switch (style) {
        case CameraBlendStyle::EaseInOut:
            return t * t * (3.f - 2.f * t);
        case CameraBlendStyle::EaseIn:
            return t * t;
        case CameraBlendStyle::EaseOut:
            return t * (2.f - t);
        case CameraBlendStyle::Linear:
        case CameraBlendStyle::Cut:
            break;
    }
    return t;
}

}  // namespace engine
