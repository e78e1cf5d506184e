// HorizontalLayoutGroup: places the active children side by side, left to right in child order,
// `spacing` units apart, each at its own size (sizeDelta); the row and each child within the
// row's height follow childAlignment. With childControlWidth the group sets the widths instead:
// the children share the padded width evenly (dividers of a bar into equal units however many
// there are).
#pragma once

#include "engine/ui/ALayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup final : public ALayoutGroup {
public:
    float spacing = 0.f;
    bool childControlWidth = false;  // writes each child's sizeDelta.x

    void Fields(FieldVisitor& v) override;

protected:
    void Arrange(const std::vector<RectTransform*>& children, glm::vec2 contentTopLeft,
                 glm::vec2 contentSize) override;
};

}  // namespace engine
