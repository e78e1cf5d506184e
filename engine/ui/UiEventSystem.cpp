#include "engine/ui/UiEventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/TouchClaimers.h"
#include "engine/ui/AGraphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

// The top-most hit below `object` (itself included): later siblings and children lie on top.
AGraphic* TopHitIn(const GameObject& object, glm::vec2 point) {
    if (!object.activeInHierarchy()) return nullptr;
    AGraphic* top = nullptr;
    for (AGraphic* g : object.GetComponents<AGraphic>())
        if (g->Raycast(point)) top = g;
    for (const Transform* child : object.transform()->children())
        if (AGraphic* g = TopHitIn(*child->gameObject(), point)) top = g;
    return top;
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
    const AGraphic* g = RaycastGraphic(screenPoint);
    if (!g) return nullptr;
    for (const Transform* t = g->transform(); t; t = t->parent())
        for (Button* b : t->gameObject()->GetComponents<Button>())
            if (b->enabled()) return b->IsInteractable() ? b : nullptr;
    return nullptr;
}

bool UiEventSystem::ClaimTouch(const Touch& touch) {
    Button* b = ButtonAt(touch.position);
    if (!b) return false;
    _presses.push_back({touch.fingerId, b});
    b->Press();
    return true;
}

void UiEventSystem::ClaimedTouchChanged(const Touch& touch) {
    if (touch.phase == TouchPhase::Moved) return;
    auto it = std::find_if(_presses.begin(), _presses.end(),
                           [&](const Press& p) { return p.fingerId == touch.fingerId; });
    if (it == _presses.end()) return;
    Button* b = it->button.Get();
    _presses.erase(it);
    if (!b) return;
    b->Release();
    if (touch.phase == TouchPhase::Ended && ButtonAt(touch.position) == b) b->Click();
}

}  // namespace engine
