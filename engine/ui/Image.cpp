/*
 * Passes an image's content fields to the visitor and keeps its fill amount and corner radius in
 * range. Awake repairs the loaded values, which Fields does not check; later changes to the fill
 * go through SetFillAmount.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

void Image::Fields(FieldVisitor& v) {
    AGraphic::Fields(v);
    v("sprite", sprite, AssetFile(IMAGE_FILES));
    v("imageType", imageType);
    v("fillMethod", fillMethod);
    v("fillClockwise", fillClockwise);
    v("fillAmount", _fillAmount);
    v("cornerRadius", cornerRadius);
}

void Image::Awake() {
    // Written as a negated range test so that a value that is not a number fails it too.
    if (!(_fillAmount >= 0.f && _fillAmount <= 1.f)) {
        spdlog::error("Image on '{}': fillAmount {} is outside [0, 1]; clamped",
                      transform()->Path(), _fillAmount);
        SetFillAmount(_fillAmount);
    }
    if (!(cornerRadius >= 0.f)) {
        spdlog::error("Image on '{}': cornerRadius {} must not be negative; 0 used",
                      transform()->Path(), cornerRadius);
        cornerRadius = 0.f;
    }
    if (!sprite.empty()) {
        const std::string why = AssetDatabase::CheckPath(sprite);
        if (!why.empty()) spdlog::error("Image on '{}': sprite: {}", transform()->Path(), why);
    }
}

void Image::SetFillAmount(float amount) {
    // The clamp alone would let NaN through, as its comparisons with the bounds are false.
    _fillAmount = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
}

}  // namespace engine
