// CameraBlend: how the view travels from one virtual camera to the next when the winner changes:
// a style (the shape of the progress curve, or a cut) and a duration in seconds. A plain record,
// so content can set it on a Camera (its default) and on a VirtualCamera (its own way in).
#pragma once

#include <array>
#include <string_view>

namespace engine {

class FieldVisitor;

enum class CameraBlendStyle {
    Cut,        // jump to the new view at once, whatever the duration
    EaseInOut,  // slow start, slow end
    EaseIn,     // slow start, arrives at full speed
    EaseOut,    // leaves at full speed, slow end
    Linear,
};

constexpr std::array<std::string_view, 5> EnumNames(CameraBlendStyle) {
    return {"Cut", "EaseInOut", "EaseIn", "EaseOut", "Linear"};
}

struct CameraBlend {
    static constexpr float DEFAULT_DURATION = 2.f;
    static constexpr float END_TOLERANCE = 1e-5f;  // share of the duration

    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float duration = DEFAULT_DURATION;  // seconds; 0 (or less) is a cut

    void Fields(FieldVisitor& v);

    bool IsCut() const { return style == CameraBlendStyle::Cut || !(duration > 0.f); }
    // Share of the new view after `elapsed` seconds: exactly 0 at the start and exactly 1 from the
    // end on, so a finished blend sits precisely on its target; 1 at once for a cut.
    float Weight(float elapsed) const;
};

}  // namespace engine
