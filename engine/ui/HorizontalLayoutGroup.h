// HorizontalLayoutGroup: places the active children side by side, left to right in child order
// (right to left with reverseArrangement, the row's mirror image),
// `spacing` units apart, each at its own size (sizeDelta); the row and each child within the
// row's height follow childAlignment. With childControlWidth the group sets the widths instead:
// the children share the padded width evenly (dividers of a bar into equal units however many
// there are).
//
// With childScaleToFit a row wider than the padded width is shrunk to fit: every child, and the
// spacing between them, is scaled by one factor (the child's x/y localScale, so everything drawn
// inside it shrinks alike), but never below minChildScale, the smallest size at which the
// children still read. A row that does not fit even then overflows its box, lined up by
// childAlignment; under a ScrollRect the box is widened to the row (PreferredWidth) and the rest
// is reached by dragging. The group owns its children's x/y scale while childScaleToFit is on
// (1 when the row fits as it is); childControlWidth rows always fit and are never scaled.
#pragma once

#include "engine/ui/ALayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup final : public ALayoutGroup {
public:
    float spacing = 0.f;
    bool childControlWidth = false;   // writes each child's sizeDelta.x
    bool childScaleToFit = false;     // writes each child's x/y localScale
    float minChildScale = 1.f;        // in (0, 1]; the smallest scale childScaleToFit uses
    bool reverseArrangement = false;  // the first child rightmost

    void Fields(FieldVisitor& v) override;
    // Also reports a minChildScale outside (0, 1] (1 is used then).
    void Awake() override;

    // The scale childScaleToFit gives the current children in a padded width of `contentWidth`
    // units: 1 when the row fits as it is, else what makes it fit, but at least minChildScale.
    float FitScale(float contentWidth);
    // The box width, padding included, that holds the current children laid out in a box
    // `boxWidth` units wide: at most boxWidth when the row fits or shrinks to fit, more when it
    // overflows at minChildScale.
    float PreferredWidth(float boxWidth);

protected:
    void Arrange(const std::vector<RectTransform*>& children, glm::vec2 contentTopLeft,
                 glm::vec2 contentSize) override;

private:
    float MinScale() const;
    float FitScaleOf(const std::vector<RectTransform*>& children, float contentWidth) const;
    // Width of the row at scale 1 (children and spacing).
    static float RowWidth(const std::vector<RectTransform*>& children, float spacing);
};

}  // namespace engine
