#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void HorizontalLayoutGroup::Fields(FieldVisitor& v) {
    ALayoutGroup::Fields(v);
    v("spacing", spacing);
}

void HorizontalLayoutGroup::Arrange(const std::vector<RectTransform*>& children,
                                    glm::vec2 contentTopLeft, glm::vec2 contentSize) {
    float rowWidth = spacing * static_cast<float>(children.size() - 1);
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
