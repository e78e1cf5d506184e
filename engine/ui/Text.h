// Text: a string drawn in its box with the default font, at `fontSize` reference units, in
// `color`, placed by `alignment`. Texts are not touch targets unless content says so, so a label
// over a button never stands between the finger and the button below.
//
// A text laid over a picture that changes (the 3D world behind the in-game strip, a coloured bar)
// can carry its own rim: `outlineWidth` reference units of `outlineColor` all around each glyph,
// so light letters stay readable on a light sky and dark ones on a dark ground. Unlike an Outline
// component (one shifted copy, a drop shade) the rim surrounds the letters on every side.
#pragma once

#include <string>

#include "engine/ui/AGraphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Text final : public AGraphic {
public:
    std::string text;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Reference units, 0 (no rim) to MAX_OUTLINE_WIDTH; drawn at least one pixel wide when set.
    float outlineWidth = 0.f;
    Color outlineColor{0.f, 0.f, 0.f, 0.85f};

    static constexpr float MAX_OUTLINE_WIDTH = 40.f;

    Text() { raycastTarget = false; }

    void Fields(FieldVisitor& v) override;
    // Reports a font size that cannot be drawn.
    void Awake() override;
};

}  // namespace engine
