/*
 * Keeps the registry filled from the creation hook: each component that wakes copies the framework
 * root and, while an entry is missing, searches the scene's root objects for it. Once the registry
 * is full, waking costs a few checks. Destruction is split so that clean-up touching other objects
 * is skipped at exit.
 */
#include "game/core/MVBehaviour.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "game/core/Cam.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/ResourcesManager.h"
#include "game/framework/MVManager.h"
#include "game/player/Player.h"

namespace game {

engine::Ref<Game> MVBehaviour::GAME;
engine::Ref<DataManager> MVBehaviour::DATAMANAGER;
engine::Ref<ResourcesManager> MVBehaviour::RESOURCESMANAGER;
engine::Ref<MVManager> MVBehaviour::MVMANAGER;
engine::Ref<Player> MVBehaviour::PLAYER;
engine::Ref<Cam> MVBehaviour::CAM;

Game* MVBehaviour::game() const {
    return GAME.Get();
}
DataManager* MVBehaviour::dataManager() const {
    return DATAMANAGER.Get();
}
ResourcesManager* MVBehaviour::resourcesManager() const {
    return RESOURCESMANAGER.Get();
}
MVManager* MVBehaviour::mvManager() const {
    return MVMANAGER.Get();
}
Player* MVBehaviour::player() const {
    return PLAYER.Get();
}
Cam* MVBehaviour::cam() const {
    return CAM.Get();
}

// MVMANAGER is not counted: the search does not fill it, so its absence would make every Awake
// search again. Callers test it themselves, as Game::SetState does.
bool MVBehaviour::IsInit() {
    return GAME && DATAMANAGER && RESOURCESMANAGER && PLAYER && CAM;
}

void MVBehaviour::ClearRegistry() {
    GAME.Reset();
    DATAMANAGER.Reset();
    RESOURCESMANAGER.Reset();
    MVMANAGER.Reset();
    PLAYER.Reset();
    CAM.Reset();
}

namespace {
template <class T>
void FillFrom(engine::Ref<T>& entry, engine::GameObject* root) {
    // Only an empty entry is filled, so the first match in root order wins. Passing true includes
    // inactive objects.
    if (!entry) entry = engine::Ref<T>(root->GetComponentInChildren<T>(true));
}
}  // namespace

void MVBehaviour::Awake() {
    // Copied on every creation, so the entry follows the framework root even when it is created
    // after other components.
    MVMANAGER = MVManager::instance;
    if (IsInit()) return;
    engine::Scene* scene = engine::Scene::Active();
    // With no active scene, the component's own scene is searched.
    if (!scene) scene = this->scene();
    for (engine::GameObject* root : scene->roots()) {
        FillFrom(GAME, root);
        FillFrom(DATAMANAGER, root);
        FillFrom(RESOURCESMANAGER, root);
        FillFrom(PLAYER, root);
        FillFrom(CAM, root);
        if (IsInit()) break;
    }
}

void MVBehaviour::OnDestroy() {
    // During teardown other objects may already be gone, so the clean-up hook is skipped.
    if (!isQuitting) OnDestroyNotQuitting();
}

engine::RoutineHandle MVBehaviour::InvokeCallback(float delay, std::function<void()> lambda,
                                                  bool unscaleTIme) {
    return StartRoutine(delay, std::move(lambda), unscaleTIme);
}

float MVBehaviour::ScreenScaleW() {
    // A screen 624 wide gives 0.5.
    return engine::Services::ScreenWidth() / 1248.f;
}
float MVBehaviour::ScreenScaleH() {
    return engine::Services::ScreenHeight() / 2688.f;
}

void MVBehaviour::OpenKeyboard(std::function<void(const std::string&)> action, const std::string&) {
    _keyboardAction = std::move(action);
    spdlog::info("OpenKeyboard: no on-screen keyboard on this platform");
}

}  // namespace game
