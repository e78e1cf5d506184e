/*
 * Lays children out in one row, at their own widths, at equal widths, or shrunk by a common
 * factor. Arrange settles widths and scale first, since the row's width and its aligned start
 * depend on both, then places the children from left to right. FitScale and PreferredWidth measure
 * with the same helpers as Arrange, so their answers agree with the layout.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void HorizontalLayoutGroup::Fields(FieldVisitor& v) {
    ALayoutGroup::Fields(v);
    v("spacing", spacing);
    v("childControlWidth", childControlWidth);
    v("childScaleToFit", childScaleToFit);
    v("minChildScale", minChildScale);
    v("reverseArrangement", reverseArrangement);
}

void HorizontalLayoutGroup::Awake() {
    ALayoutGroup::Awake();
    if (!(minChildScale > 0.f && minChildScale <= 1.f))
        spdlog::error(
            "HorizontalLayoutGroup on '{}': minChildScale {} is outside (0, 1]; 1 is used",
            transform()->Path(), minChildScale);
}

float HorizontalLayoutGroup::MinScale() const {
    return minChildScale > 0.f && minChildScale <= 1.f ? minChildScale : 1.f;
}

float HorizontalLayoutGroup::RowWidth(const std::vector<RectTransform*>& children, float spacing) {
    // The count is unsigned, so an empty row is tested for before subtracting 1.
    float width = spacing * static_cast<float>(children.size() > 0 ? children.size() - 1 : 0);
    for (const RectTransform* c : children) width += c->sizeDelta.x;
    return width;
}

float HorizontalLayoutGroup::FitScale(float contentWidth) {
    return FitScaleOf(LayoutChildren(), contentWidth);
}

float HorizontalLayoutGroup::FitScaleOf(const std::vector<RectTransform*>& children,
                                        float contentWidth) const {
    if (!childScaleToFit || childControlWidth) return 1.f;
    const float row = RowWidth(children, spacing);
    if (!(row > contentWidth)) return 1.f;
    // A row of 500 in a width of 400 gives 0.8; with a minChildScale of 0.9 it gives 0.9, and the
    // row still takes 450.
    return std::max(MinScale(), std::max(contentWidth, 0.f) / row);
}

float HorizontalLayoutGroup::PreferredWidth(float boxWidth) {
    const float pad = padding.left + padding.right;
    if (childControlWidth) return boxWidth;
    const std::vector<RectTransform*>& children = LayoutChildren();
    // Padding is not scaled: in a box of 420 with 10 on each side, a row of 500 held at scale 0.9
    // needs 20 + 450 = 470.
    return pad + RowWidth(children, spacing) * FitScaleOf(children, boxWidth - pad);
}

void HorizontalLayoutGroup::Arrange(const std::vector<RectTransform*>& children,
                                    glm::vec2 contentTopLeft, glm::vec2 contentSize) {
    const float gaps = spacing * static_cast<float>(children.size() - 1);
    if (childControlWidth) {
        const float width =
            std::max(0.f, (contentSize.x - gaps) / static_cast<float>(children.size()));
        for (RectTransform* c : children) c->sizeDelta.x = width;
    }
    const float scale = FitScaleOf(children, contentSize.x);
    // Written even when the scale is 1, so children shrunk earlier grow back once the row fits.
    if (childScaleToFit && !childControlWidth)
        for (RectTransform* c : children) {
            glm::vec3& s = c->transform()->localScale;
            s.x = s.y = scale;
        }
    const float rowWidth = RowWidth(children, spacing) * scale;
    const glm::vec2 align = AlignmentFactors(childAlignment);
    // The spare width is negative when the row overflows; a factor of 0.5 then lets it spill
    // equally on both sides.
    float x = contentTopLeft.x + (contentSize.x - rowWidth) * align.x;
    for (size_t i = 0; i < children.size(); ++i) {
        // x moves rightward in either case; taking the last child first is what puts the first one
        // rightmost.
        RectTransform* c = children[reverseArrangement ? children.size() - 1 - i : i];
        const glm::vec2 size = c->sizeDelta * scale;
        const float y = contentTopLeft.y + (contentSize.y - size.y) * align.y;
        PlaceChild(*c, {x, y}, scale);
        x += size.x + spacing * scale;
    }
}

}  // namespace engine
