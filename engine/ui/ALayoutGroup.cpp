#include "engine/ui/ALayoutGroup.h"

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RectPadding::Fields(FieldVisitor& v) {
    v("left", left);
    v("right", right);
    v("top", top);
    v("bottom", bottom);
}

void ALayoutGroup::Fields(FieldVisitor& v) {
    v("padding", padding);
    v("childAlignment", childAlignment);
}

void ALayoutGroup::Awake() {
    if (!GetComponent<RectTransform>())
        spdlog::error("{} on '{}': the object has no RectTransform to lay its children out in",
                      typeName(), transform()->Path());
}

void ALayoutGroup::ApplyLayout() {
    const RectTransform* box = GetComponent<RectTransform>();
    if (!box) return;
    std::vector<RectTransform*> children;
    for (Transform* child : transform()->children()) {
        GameObject* o = child->gameObject();
        if (!o->activeSelf()) continue;
        if (auto* rt = o->GetComponent<RectTransform>()) children.push_back(rt);
    }
    if (children.empty()) return;
    const glm::vec2 size = box->localSize();
    const glm::vec2 topLeft{padding.left, padding.top};
    const glm::vec2 content{size.x - padding.left - padding.right,
                            size.y - padding.top - padding.bottom};
    Arrange(children, topLeft, content);
}

void ALayoutGroup::PlaceChild(RectTransform& child, glm::vec2 topLeft) {
    child.anchorMin = child.anchorMax = {0.f, 1.f};
    const glm::vec2 size = child.sizeDelta;
    child.anchoredPosition = {topLeft.x + child.pivot.x * size.x,
                              -(topLeft.y + (1.f - child.pivot.y) * size.y)};
}

}  // namespace engine
