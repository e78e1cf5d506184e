// ALayoutGroup: the base of components that place the active children of their object in a
// pattern (a row, a grid). It works in the box of its own RectTransform, in that box's units,
// inside `padding`, and lines the whole group up by `childAlignment` when it does not fill the
// box. Children are placed by their top-left corner: their anchors become the parent's top-left
// corner and their anchoredPosition is written; a child's pivot and scale are kept (a group that
// scales its children itself, a row shrunk to fit, places them by their scaled boxes).
//
// The layout is applied every LateUpdate, so children added or shown during a frame are in place
// before that frame is drawn and before the next frame's touches are hit-tested; ApplyLayout does
// it at once for code that needs positions sooner.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class GameObject;
class RectTransform;

struct RectPadding {
    float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
    void Fields(FieldVisitor& v);
};

class ALayoutGroup : public Component {
public:
    RectPadding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void Fields(FieldVisitor& v) override;
    // Reports a group that has no box to lay out in.
    void Awake() override;
    void LateUpdate() override { ApplyLayout(); }

    // Places the active children now.
    void ApplyLayout();
    // The children taking part in the layout: active, with a RectTransform, in child order.
    // Valid until the hierarchy or an active flag changes.
    const std::vector<RectTransform*>& LayoutChildren();

protected:
    ALayoutGroup() = default;

    // Places `children` inside `content` (the padded area: top-left corner and size, units of
    // this box, y growing downward from the box's top edge).
    virtual void Arrange(const std::vector<RectTransform*>& children, glm::vec2 contentTopLeft,
                         glm::vec2 contentSize) = 0;
    // Puts a child's top-left corner at `topLeft` (from this box's top-left, y downward); `scale`
    // is the child's own x/y scale when the group sets it, so its scaled box is what is placed.
    static void PlaceChild(RectTransform& child, glm::vec2 topLeft, float scale = 1.f);

private:
    // The children laid out, as of hierarchy version `_childrenVersion` and the active flags of
    // every child then.
    uint64_t _childrenVersion = ~uint64_t(0);
    const RectTransform* _box = nullptr;
    std::vector<RectTransform*> _children;
    std::vector<GameObject*> _childObjects;
    std::vector<bool> _childActive;
};

}  // namespace engine
