/*
 * Ties a label's editable values to content on top of those of its base graphic, and checks the
 * font size again on waking.
 */
#include "engine/ui/Text.h"

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

void Text::Fields(FieldVisitor& v) {
    AGraphic::Fields(v);
    v("text", text);
    v("fontSize", fontSize, Between(1, 100000));
    v("alignment", alignment);
    v("outlineWidth", outlineWidth, Between(0, MAX_OUTLINE_WIDTH));
    v("outlineColor", outlineColor);
}

void Text::Awake() {
    // Only logs; the size stays as it is.
    if (fontSize <= 0)
        spdlog::error("Text on '{}': fontSize {} must be positive", transform()->Path(), fontSize);
}

}  // namespace engine
