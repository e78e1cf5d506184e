/*
 * Multiplies a widget's own colour by its tint, channel by channel, and tests touches against the
 * box of the RectTransform on the same object.
 */
#include "engine/ui/AGraphic.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void AGraphic::Fields(FieldVisitor& v) {
    v("color", color);
    v("raycastTarget", raycastTarget);
}

Color AGraphic::drawColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

RectTransform* AGraphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

bool AGraphic::Raycast(glm::vec2 screenPoint) const {
    if (!raycastTarget || !isActiveAndEnabled()) return false;
    const RectTransform* rt = rectTransform();
    // Without a RectTransform there is no box, so no point hits.
    return rt && rt->screenRect().Contains(screenPoint);
}

}  // namespace engine
