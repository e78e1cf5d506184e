/*
 * Each reader walks from the framework root to the settings store on every call and caches
 * nothing; a missing root and a root without a store give the same default.
 */
#include "game/framework/Access.h"

#include "game/framework/MVDataManager.h"
#include "game/framework/MVManager.h"

namespace game::access {
namespace {

const MVDataManager* Store() {
    const MVManager* root = MVManager::instance.Get();
    return root ? root->dataManager.Get() : nullptr;
}

}  // namespace

bool HoldFreeCapture() {
    const MVDataManager* s = Store();
    return s && s->GetHoldFreeCapture();
}

bool ReduceMotion() {
    const MVDataManager* s = Store();
    return s && s->GetReduceMotion();
}

bool LeftHanded() {
    const MVDataManager* s = Store();
    return s && s->GetLeftHanded();
}

float GameSpeed() {
    const MVDataManager* s = Store();
    // The stored percent becomes a factor: 80 gives 0.8.
    return s ? static_cast<float>(s->GetGameSpeed()) / 100.f : 1.f;
}

}  // namespace game::access
