// Image: a sprite drawn in its box, tinted by `color`. A filled image shows only part of itself,
// `fillAmount` of it (0 to 1): from the left (Horizontal), from the bottom (Vertical) or as a pie
// slice from the top (Radial360, clockwise unless said otherwise). Health and timer bars are
// filled images whose amount the game sets every frame.
//
// `cornerRadius` rounds the box's corners (in the units of the box's parent, like its size; 0 is
// square); a filled image is cut from the rounded shape of its whole box, so a bar's fill keeps
// the rounded ends of its frame.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/ui/AGraphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
constexpr std::array<std::string_view, 2> EnumNames(ImageType) {
    return {"Simple", "Filled"};
}

enum class FillMethod { Horizontal, Vertical, Radial360 };
constexpr std::array<std::string_view, 3> EnumNames(FillMethod) {
    return {"Horizontal", "Vertical", "Radial360"};
}

class Image final : public AGraphic {
public:
    std::string sprite;  // asset path of the image; empty draws a plain coloured box
    ImageType imageType = ImageType::Simple;  // "type" names the component in content
    FillMethod fillMethod = FillMethod::Horizontal;
    bool fillClockwise = true;  // Radial360 only
    float cornerRadius = 0.f;

    void Fields(FieldVisitor& v) override;
    // Reports content values out of range (a fill amount outside [0, 1], a bad sprite path, a
    // negative corner radius).
    void Awake() override;

    float fillAmount() const { return _fillAmount; }
    // Clamped to [0, 1]; a value that is not a number counts as 0.
    void SetFillAmount(float amount);

private:
    float _fillAmount = 1.f;
};

}  // namespace engine
