/*
 * Gathers the active children that have a RectTransform, works out the padded area of the group's
 * own box, and hands both to the derived class's Arrange. ApplyLayout calls LayoutChildren before
 * it reads _box, because that call also refreshes _box.
 */
#include "engine/ui/ALayoutGroup.h"

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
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

const std::vector<RectTransform*>& ALayoutGroup::LayoutChildren() {
    // Which children take part changes with the hierarchy (and with their active flags); the
    // lookup is kept until either moves, since the layout runs every frame.
    bool same = _childrenVersion == Scene::hierarchyVersion() && _box;
    // The version is compared first, so the stored pointers are followed only while the hierarchy
    // is unchanged. Flags are kept for hidden children too; otherwise showing one would go
    // unnoticed.
    for (size_t i = 0; same && i < _children.size(); ++i)
        same = _childActive[i] == _childObjects[i]->activeSelf();
    if (!same) {
        // While no box is found the lookup is repeated on every call, so a RectTransform added
        // later is picked up.
        _box = GetComponent<RectTransform>();
        _children.clear();
        _childObjects.clear();
        _childActive.clear();
        for (Transform* child : transform()->children()) {
            GameObject* o = child->gameObject();
            _childObjects.push_back(o);
            _childActive.push_back(o->activeSelf());
        }
        for (GameObject* o : _childObjects)
            if (o->activeSelf())
                if (auto* rt = o->GetComponent<RectTransform>()) _children.push_back(rt);
        _childrenVersion = Scene::hierarchyVersion();
    }
    return _children;
}

void ALayoutGroup::ApplyLayout() {
    const std::vector<RectTransform*>& children = LayoutChildren();
    const RectTransform* box = _box;
    if (!box || children.empty()) return;
    const glm::vec2 size = box->localSize();
    const glm::vec2 topLeft{padding.left, padding.top};
    const glm::vec2 content{size.x - padding.left - padding.right,
                            size.y - padding.top - padding.bottom};
    Arrange(children, topLeft, content);
}

void ALayoutGroup::PlaceChild(RectTransform& child, glm::vec2 topLeft, float scale) {
    child.anchorMin = child.anchorMax = {0.f, 1.f};
    const glm::vec2 size = child.sizeDelta * scale;
    // anchoredPosition places the pivot with y upward, hence the pivot offset and the minus sign.
    // At topLeft (10, 20), a 100 by 40 child with pivot (0.5, 0.5) and scale 1 gets (60, -40).
    child.anchoredPosition = {topLeft.x + child.pivot.x * size.x,
                              -(topLeft.y + (1.f - child.pivot.y) * size.y)};
}

}  // namespace engine
