/*
 * Works out how many screen pixels a reference unit covers, finds the top-most canvas of a tree,
 * and keeps the canvas listed with the scene's UiEventSystem between OnEnable and OnDisable. Awake
 * only logs bad settings; scaleFactor copes with them itself on each call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/ui/UiEventSystem.h"

namespace engine {
namespace {

// The climb starts at the parent, so a canvas never finds itself, and it passes over disabled
// canvases.
const Canvas* EnabledCanvasAbove(const Canvas& canvas) {
    for (const Transform* t = canvas.transform()->parent(); t; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

}  // namespace

void Canvas::Fields(FieldVisitor& v) {
    v("referenceResolution", referenceResolution, Between(1, 1000000));
    v("matchWidthOrHeight", matchWidthOrHeight, Between(0, 1));
    v("sortingOrder", sortingOrder);
    v("renderMode", renderMode);
}

void Canvas::Awake() {
    // The negated comparison also catches NaN, which a test for <= 0 would let through.
    if (!(referenceResolution.x > 0.f) || !(referenceResolution.y > 0.f))
        spdlog::error("Canvas on '{}': referenceResolution ({}, {}) must be positive; scale 1 used",
                      transform()->Path(), referenceResolution.x, referenceResolution.y);
    if (!(matchWidthOrHeight >= 0.f && matchWidthOrHeight <= 1.f))
        spdlog::error("Canvas on '{}': matchWidthOrHeight {} is outside [0, 1]; clamped",
                      transform()->Path(), matchWidthOrHeight);
}

void Canvas::OnEnable() {
    if (Scene* s = scene()) UiEventSystem::Of(*s).AddCanvas(this);
}

void Canvas::OnDisable() {
    if (Scene* s = scene())
        if (auto* ui = s->GetSystem<UiEventSystem>()) ui->RemoveCanvas(this);
}

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1.f;
    const float rw = referenceResolution.x, rh = referenceResolution.y;
    const float sw = static_cast<float>(Services::ScreenWidth());
    const float sh = static_cast<float>(Services::ScreenHeight());
    if (!(rw > 0.f) || !(rh > 0.f) || !(sw > 0.f) || !(sh > 0.f)) return 1.f;
    // Clamping would let NaN through, so a non-finite match falls back to 0, the width.
    const float match =
        std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.f, 1.f) : 0.f;
    const float logW = std::log2(sw / rw), logH = std::log2(sh / rh);
    // With a width ratio of 2, a height ratio of 0.5 and a match of 0.5, the logs 1 and -1 blend
    // to 0, giving scale 1.
    return std::exp2(logW + (logH - logW) * match);
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

const Canvas* Canvas::rootCanvas() const {
    // Layout and drawing ask this for every widget every frame; the answer only changes with
    // the hierarchy.
    if (_rootVersion == Scene::hierarchyVersion() && _root) return _root;
    // Each pass climbs on from the canvas just found, so nested canvases resolve to the outermost
    // enabled one.
    const Canvas* root = this;
    while (const Canvas* above = EnabledCanvasAbove(*root)) root = above;
    _root = root;
    _rootVersion = Scene::hierarchyVersion();
    return root;
}

}  // namespace engine
