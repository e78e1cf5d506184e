/*
 * Flips boxes left for right, with HandedBox remembering the side so a repeated call cannot flip
 * one back.
 */
#include "game/core/Handedness.h"

#include "engine/ui/RectTransform.h"

namespace game {

void MirrorX(engine::RectTransform& rect) {
    // Saved before being overwritten: anchors 0.1 to 0.3 become 0.7 to 0.9.
    const float min = rect.anchorMin.x;
    rect.anchorMin.x = 1.f - rect.anchorMax.x;
    rect.anchorMax.x = 1.f - min;
    rect.pivot.x = 1.f - rect.pivot.x;
    rect.anchoredPosition.x = -rect.anchoredPosition.x;
}

void HandedBox::Apply(engine::RectTransform* rect, bool leftHanded) {
    if (!rect || leftHanded == _mirrored) return;
    MirrorX(*rect);
    _mirrored = leftHanded;
}

}  // namespace game
