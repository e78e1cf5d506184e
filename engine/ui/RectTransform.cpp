/*
 * Works out where a box lies by going up the hierarchy: each box takes a rectangle and a unit
 * scale from its nearest placed ancestor, ending at a root canvas or the screen. Place does the
 * arithmetic, and the public queries read their answers from it. Boxes are computed anew on each
 * call, so field changes show at once; just the lookups of canvas and ancestor are kept, until the
 * hierarchy version changes.
 */
#include "engine/ui/RectTransform.h"

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

RectTransform::Placement Screen(float scale) {
    return {{{0.f, 0.f},
             {static_cast<float>(Services::ScreenWidth()),
              static_cast<float>(Services::ScreenHeight())}},
            {scale, scale}};
}

const Canvas* RootCanvasOn(const GameObject& object) {
    for (Canvas* c : object.GetComponents<Canvas>())
        if (c->enabled() && c->isRootCanvas()) return c;
    return nullptr;
}

// The area a root canvas gives its children: the screen, or the canvas's own plane.
RectTransform::Placement CanvasArea(const Canvas& canvas) {
    if (canvas.renderMode != RenderMode::WorldSpace) return Screen(canvas.scaleFactor());
    const auto* rt = canvas.GetComponent<RectTransform>();
    const glm::vec2 size = rt ? rt->sizeDelta : glm::vec2{0.f};
    const glm::vec2 pivot = rt ? rt->pivot : glm::vec2{0.5f};
    // Puts the plane's origin at the pivot: a size of (4, 2) with pivot (0.5, 0.5) spans (-2, -1)
    // to (2, 1).
    return {{-size * pivot, size}, {1.f, 1.f}, &canvas};
}

}  // namespace

void RectTransform::Fields(FieldVisitor& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
}

void RectTransform::ValueFaults(std::vector<ValueFault>& faults) const {
    if (anchorMin.x > anchorMax.x || anchorMin.y > anchorMax.y)
        faults.emplace_back("anchorMax", fmt::format("anchorMin ({}, {}) lies above anchorMax ({}, {})",
                                                     anchorMin.x, anchorMin.y, anchorMax.x,
                                                     anchorMax.y));
}

void RectTransform::Awake() {
    if (anchorMin.x > anchorMax.x || anchorMin.y > anchorMax.y)
        spdlog::error("RectTransform on '{}': anchorMin ({}, {}) lies above anchorMax ({}, {})",
                      transform()->Path(), anchorMin.x, anchorMin.y, anchorMax.x, anchorMax.y);
}

RectTransform::Placement RectTransform::PlacementOf(const GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return rt->Place();
    if (const Canvas* canvas = RootCanvasOn(object)) return CanvasArea(*canvas);
    const Transform* parent = object.transform()->parent();
    return parent ? PlacementOf(*parent->gameObject()) : Screen(1.f);
}

const Canvas* RectTransform::OwnRootCanvas() const {
    // Every widget asks this on every placement, every frame; it changes with the hierarchy.
    if (_canvasVersion != Scene::hierarchyVersion()) {
        _canvas = RootCanvasOn(*gameObject());
        // A null result is cached as well, so the version, not the pointer, tells whether the
        // lookup is current.
        _canvasVersion = Scene::hierarchyVersion();
    }
    return _canvas;
}

const RectTransform::Above& RectTransform::above() const {
    if (_aboveVersion != Scene::hierarchyVersion()) {
        _above = {};
        for (const Transform* t = transform()->parent(); t; t = t->parent()) {
            // The box is tested before the canvas, so an ancestor with both is reached through its
            // Place, which returns the canvas area.
            if ((_above.rect = t->gameObject()->GetComponent<RectTransform>())) break;
            if ((_above.canvas = RootCanvasOn(*t->gameObject()))) break;
        }
        _aboveVersion = Scene::hierarchyVersion();
    }
    return _above;
}

RectTransform::Placement RectTransform::Place() const {
    // An object with a root canvas ignores its own anchors and offsets here.
    if (const Canvas* canvas = OwnRootCanvas()) return CanvasArea(*canvas);
    const Above& a = above();
    const Placement parent = a.rect     ? a.rect->Place()
                             : a.canvas ? CanvasArea(*a.canvas)
                                        : Screen(1.f);
    const glm::vec2 scale{transform()->localScale.x, transform()->localScale.y};
    const glm::vec2 offset =
        anchoredPosition + glm::vec2{transform()->localPosition.x, transform()->localPosition.y};

    // In a parent of 800 x 600 pixels at the origin, with 2 pixels per unit, an unscaled box
    // pinned to the centre with sizeDelta (100, 50), anchoredPosition (10, 0) and a central pivot
    // gets size (200, 100), pivot point (420, 300) and lower corner (320, 250).
    const glm::vec2 anchorLow = parent.rect.min + anchorMin * parent.rect.size;
    const glm::vec2 anchorSpan = (anchorMax - anchorMin) * parent.rect.size;
    // anchorSpan is already in the parent's pixels, so only sizeDelta is converted.
    const glm::vec2 size = (anchorSpan + sizeDelta * parent.unit) * scale;
    // The box's own scale is left out here, so that scaling leaves the pivot point where it is.
    const glm::vec2 pivotPoint = anchorLow + anchorSpan * pivot + offset * parent.unit;
    return {{pivotPoint - size * pivot, size}, parent.unit * scale, parent.worldCanvas};
}

Rect RectTransform::screenRect() const {
    return Place().rect;
}

glm::vec2 RectTransform::pixelsPerUnit() const {
    return Place().unit;
}

glm::vec2 RectTransform::localSize() const {
    // Size and unit both carry the box's own scale, so it cancels out; a unit of 0 gives 0 instead
    // of a division by zero.
    const Placement p = Place();
    return {p.unit.x != 0.f ? p.rect.size.x / p.unit.x : 0.f,
            p.unit.y != 0.f ? p.rect.size.y / p.unit.y : 0.f};
}

}  // namespace engine
