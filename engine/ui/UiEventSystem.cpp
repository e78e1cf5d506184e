/*
 * Finds what lies under a touch and follows that touch until it lifts. ClaimTouch looks up the
 * button and scroll rect for the graphic hit and records them as a press per finger;
 * ClaimedTouchChanged then finds that press by finger id. Moves may turn it into a drag through
 * Moved, and any other phase ends it, as the end of a drag or a release with a possible click.
 */
#include "engine/ui/UiEventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/TouchClaimers.h"
#include "engine/ui/AGraphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
namespace {

// The top-most hit below `object` (itself included): later siblings and children lie on top.
AGraphic* TopHitIn(const GameObject& object, glm::vec2 point) {
    if (!object.activeInHierarchy()) return nullptr;
    AGraphic* top = nullptr;
    // No early return: each later hit replaces the earlier one, so of two overlapping children
    // under the point the second wins over both its sibling and the parent.
    for (AGraphic* g : object.GetComponents<AGraphic>())
        if (g->Raycast(point)) top = g;
    for (const Transform* child : object.transform()->children())
        if (AGraphic* g = TopHitIn(*child->gameObject(), point)) top = g;
    return top;
}

// The button a touch on `g` presses: the first enabled one on it or above, if interactable.
Button* ButtonOf(const AGraphic* g) {
    if (!g) return nullptr;
    // The first enabled button ends the search even when it is not interactable, so a button
    // farther up does not get its touch.
    for (const Transform* t = g->transform(); t; t = t->parent())
        for (Button* b : t->gameObject()->GetComponents<Button>())
            if (b->enabled()) return b->IsInteractable() ? b : nullptr;
    return nullptr;
}

// The nearest working scroll rect on `g` or above it.
ScrollRect* ScrollOf(const AGraphic* g) {
    if (!g) return nullptr;
    for (const Transform* t = g->transform(); t; t = t->parent())
        for (ScrollRect* s : t->gameObject()->GetComponents<ScrollRect>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

}  // namespace

UiEventSystem::UiEventSystem(Scene& scene) : _scene(scene) {
    TouchClaimers::Of(scene).Add(this);
}

UiEventSystem& UiEventSystem::Of(Scene& scene) {
    if (auto* ui = scene.GetSystem<UiEventSystem>()) return *ui;
    return *scene.AddSystem(std::make_unique<UiEventSystem>(scene));
}

void UiEventSystem::AddCanvas(Canvas* canvas) {
    // Removing first prevents a duplicate and moves a canvas enabled again to the end, which ranks
    // it highest among equal orders.
    RemoveCanvas(canvas);
    _canvases.emplace_back(canvas);
}

void UiEventSystem::RemoveCanvas(const Canvas* canvas) {
    std::erase_if(_canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == canvas; });
}

std::vector<Canvas*> UiEventSystem::CanvasesTopFirst() const {
    std::vector<Canvas*> out;
    for (auto it = _canvases.rbegin(); it != _canvases.rend(); ++it) {
        Canvas* c = it->Get();
        if (c && c->isActiveAndEnabled() && c->isRootCanvas() &&
            c->renderMode == RenderMode::ScreenSpace)
            out.push_back(c);
    }
    // The list arrives latest first and the stable sort keeps that among equals: enabled as A
    // (order 1), B (0), C (0), the result is A, C, B.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder > b->sortingOrder;
    });
    return out;
}

std::vector<Canvas*> UiEventSystem::WorldCanvases() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& ref : _canvases) {
        Canvas* c = ref.Get();
        if (c && c->isActiveAndEnabled() && c->isWorldCanvas()) out.push_back(c);
    }
    return out;
}

AGraphic* UiEventSystem::RaycastGraphic(glm::vec2 screenPoint) const {
    for (const Canvas* c : CanvasesTopFirst())
        if (AGraphic* g = TopHitIn(*c->gameObject(), screenPoint)) return g;
    return nullptr;
}

Button* UiEventSystem::ButtonAt(glm::vec2 screenPoint) const {
    return ButtonOf(RaycastGraphic(screenPoint));
}

bool UiEventSystem::ClaimTouch(const Touch& touch) {
    const AGraphic* g = RaycastGraphic(touch.position);
    Button* b = ButtonOf(g);
    ScrollRect* s = ScrollOf(g);
    if (!b && !s) return false;
    _presses.push_back({touch.fingerId, Ref<Button>(b), Ref<ScrollRect>(s)});
    if (b) b->Press();
    return true;
}

void UiEventSystem::Moved(Press& press, const Touch& touch) {
    ScrollRect* s = press.scroll.Get();
    if (!s) return;
    // Once a drag, the touch stays one: moving back within the threshold does not restore the tap.
    if (press.dragging) {
        s->Drag(touch.delta());
        return;
    }
    if (!s->isActiveAndEnabled() || !s->CanScroll() ||
        !s->PassesDragThreshold(touch.startPosition, touch.position))
        return;
    press.dragging = true;
    if (Button* b = press.button.Get()) b->Release();
    press.button.Reset();
    s->BeginDrag();
    // The whole way from the touch's start is applied once, so the content catches up with the
    // finger; later moves add only their delta.
    s->Drag(touch.position - touch.startPosition);
}

void UiEventSystem::ClaimedTouchChanged(const Touch& touch) {
    auto it = std::find_if(_presses.begin(), _presses.end(),
                           [&](const Press& p) { return p.fingerId == touch.fingerId; });
    if (it == _presses.end()) return;
    if (touch.phase == TouchPhase::Moved) {
        Moved(*it, touch);
        return;
    }
    // Copied because the erase invalidates the iterator. The press is already off the list when
    // EndDrag(), Release() or Click() runs.
    const Press press = *it;
    _presses.erase(it);
    if (press.dragging) {
        if (ScrollRect* s = press.scroll.Get()) s->EndDrag();
        return;
    }
    Button* b = press.button.Get();
    if (!b) return;
    b->Release();
    // The button is looked up again at the lift position, so one that stopped being interactable
    // while held is released without a click.
    if (touch.phase == TouchPhase::Ended && ButtonAt(touch.position) == b) b->Click();
}

}  // namespace engine
