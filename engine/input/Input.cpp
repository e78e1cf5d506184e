/*
 * Forwards static calls to the TouchInput of whichever scene is active at the moment of the call.
 * Feeding goes through ActiveInput, which creates that TouchInput on first use, while the two
 * queries only look it up, so asking about touches never adds a system to a scene.
 */
#include "engine/input/Input.h"

#include <spdlog/spdlog.h>

#include "engine/core/Scene.h"
#include "engine/input/TouchInput.h"

namespace engine {
namespace {

TouchInput* ActiveInput(const char* what, int fingerId) {
    Scene* scene = Scene::Active();
    if (!scene || !scene->live()) {
        spdlog::warn("input: finger {} {} with no active scene; dropped", fingerId, what);
        return nullptr;
    }
    return &TouchInput::Of(*scene);
}

}  // namespace

void Input::Down(int fingerId, float x, float y) {
    if (auto* in = ActiveInput("down", fingerId)) in->Down(fingerId, x, y);
}
void Input::Move(int fingerId, float x, float y) {
    if (auto* in = ActiveInput("move", fingerId)) in->Move(fingerId, x, y);
}
void Input::Up(int fingerId, float x, float y) {
    if (auto* in = ActiveInput("up", fingerId)) in->Up(fingerId, x, y);
}
void Input::Cancel(int fingerId) {
    if (auto* in = ActiveInput("cancel", fingerId)) in->Cancel(fingerId);
}

int Input::touchCount() {
    Scene* scene = Scene::Active();
    auto* in = scene ? scene->GetSystem<TouchInput>() : nullptr;
    return in ? static_cast<int>(in->touches().size()) : 0;
}

std::optional<Touch> Input::GetTouch(int index) {
    Scene* scene = Scene::Active();
    auto* in = scene ? scene->GetSystem<TouchInput>() : nullptr;
    // touches() is rebuilt in BeginFrame, so an index is only good within the frame it was counted
    // in.
    if (!in || index < 0 || index >= static_cast<int>(in->touches().size())) return std::nullopt;
    return in->touches()[index];
}

}  // namespace engine
