// RectTransform: the box of a user-interface widget, beside the object's Transform. The box is
// placed relative to the box of the nearest ancestor that has one (the whole screen for a root
// canvas), the way a layout designer thinks of it:
//   - anchorMin / anchorMax: corners of the anchor area, as fractions of the parent box
//     ((0, 0) bottom-left, (1, 1) top-right); equal anchors pin a point, different ones stretch;
//   - sizeDelta: the box size minus the anchor area's size (the size itself for pinned anchors);
//   - pivot: the point of the box (fractions of its size) that anchoredPosition places;
//   - anchoredPosition: offset of the pivot from the anchor reference point.
// Offsets and sizes are in the parent's units (reference units under a canvas). The Transform's
// local position adds to anchoredPosition and its local x/y scale scales the box about its pivot
// (and everything below it), so tweens written for transforms move and pop widgets too.
// Rotation is not applied to boxes.
//
// Under a world canvas the same rules hold in the canvas's own plane instead of the screen: the
// canvas box is its sizeDelta in world units around the canvas object's origin (by its pivot),
// and every box below it is in those units, whatever the screen size.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f, 0.f};
    glm::vec2 sizeDelta{100.f, 100.f};

    void Fields(FieldVisitor& v) override;
    // anchorMin lies at or below anchorMax on each axis.
    void ValueFaults(std::vector<ValueFault>& faults) const override;
    // Reports anchors that cross (min above max).
    void Awake() override;

    // The box in screen pixels, from the current fields, parents and screen size (in the
    // canvas plane under a world canvas: see placement()).
    Rect screenRect() const;
    // Screen pixels per unit of this box's own content (its children's offsets and sizes).
    glm::vec2 pixelsPerUnit() const;
    // The box size in its own units (what a layout group lays its children out in).
    glm::vec2 localSize() const;

    // Box and scale of an object's content area: its own RectTransform, the screen for a root
    // canvas, or else whatever its nearest placed ancestor gives (the screen at scale 1 when
    // nothing above is placed).
    struct Placement {
        Rect rect;
        glm::vec2 unit{1.f, 1.f};
        // The world canvas whose plane `rect` lies in (its units, origin at the canvas object);
        // nullptr when `rect` is in screen pixels.
        const Canvas* worldCanvas = nullptr;
    };
    static Placement PlacementOf(const GameObject& object);
    // This box's placement.
    Placement placement() const { return Place(); }

private:
    Placement Place() const;
    // The root canvas on this object itself, if any.
    const Canvas* OwnRootCanvas() const;

    // What places this box's parent area: the nearest ancestor's RectTransform, else the
    // nearest ancestor's root canvas, else (both null) the screen. Found by type lookups up the
    // hierarchy, so kept until the hierarchy changes.
    struct Above {
        const RectTransform* rect = nullptr;
        const Canvas* canvas = nullptr;
    };
    const Above& above() const;

    mutable const Canvas* _canvas = nullptr;
    mutable uint64_t _canvasVersion = ~uint64_t(0);  // hierarchy version `_canvas` is from
    mutable Above _above;
    mutable uint64_t _aboveVersion = ~uint64_t(0);
};

}  // namespace engine
