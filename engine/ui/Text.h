// Text: a string drawn in its box with the default font, at `fontSize` reference units, in
// `color`, placed by `alignment`. Texts are not touch targets unless content says so, so a label
// over a button never stands between the finger and the button below.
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

    Text() { raycastTarget = false; }

    void Fields(FieldVisitor& v) override;
    // Reports a font size that cannot be drawn.
    void Awake() override;
};

}  // namespace engine
