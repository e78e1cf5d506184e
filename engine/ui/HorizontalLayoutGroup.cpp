#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void HorizontalLayoutGroup::Fields(FieldVisitor& v) {
    ALayoutGroup::Fields(v);
    v("spacing", spacing);
    v("childControlWidth", childControlWidth);
}

void HorizontalLayoutGroup::Arrange(const std::vector<RectTransform*>& children,
                                    glm::vec2 contentTopLeft, glm::vec2 contentSize) {
    const float gaps = spacing * static_cast<float>(children.size() - 1);
    if (childControlWidth) {
        const float width =
            std::max(0.f, (contentSize.x - gaps) / static_cast<float>(children.size()));
        for (RectTransform* c : children) c->sizeDelta.x = width;
    }
    float rowWidth = gaps;
    for (const RectTransform* c : children) rowWidth += c->sizeDelta.x;
    const glm::vec2 align = AlignmentFactors(childAlignment);
    float x = contentTopLeft.x + (contentSize.x - rowWidth) * align.x;
    for (RectTransform* c : children) {
        const float y = contentTopLeft.y + (contentSize.y - c->sizeDelta.y) * align.y;
        PlaceChild(*c, {x, y});
        x += c->sizeDelta.x + spacing;
    }
}

}  // namespace engine
