// MVBehaviour: the base of every game and framework component. It keeps the scene registry (the
// few objects that exist once per scene, reached through static entries instead of searching),
// tells an ordinary destruction from the teardown at application exit, and starts delayed
// callbacks owned by the component.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Game;
class DataManager;
class ResourcesManager;
class MVManager;
class Player;
class Cam;

class MVBehaviour : public engine::Component {
public:
    // The scene registry. An entry whose object was destroyed reads as none and is searched for
    // again by the next creation hook.
    static engine::Ref<Game> GAME;
    static engine::Ref<DataManager> DATAMANAGER;
    static engine::Ref<ResourcesManager> RESOURCESMANAGER;
    static engine::Ref<MVManager> MVMANAGER;
    static engine::Ref<Player> PLAYER;
    static engine::Ref<Cam> CAM;

    // True once the application has started to quit.
    bool isQuitting = false;

    Game* game() const;
    DataManager* dataManager() const;
    ResourcesManager* resourcesManager() const;
    MVManager* mvManager() const;
    Player* player() const;
    Cam* cam() const;

    // The creation hook: fills the registry. Subclasses that override it call it first.
    void Awake() override;
    // The quit hook.
    void OnApplicationQuit() override { isQuitting = true; }
    // The destruction hook: OnDestroyNotQuitting, unless the application is quitting.
    void OnDestroy() override;
    // Clean-up that must not run during application teardown.
    virtual void OnDestroyNotQuitting() {}

    // GAME, DATAMANAGER, RESOURCESMANAGER, PLAYER and CAM all refer to live objects.
    static bool IsInit();
    // Empties the registry (a new scene in the same process, tests).
    static void ClearRegistry();

    // Runs `lambda` once after `delay` seconds (real seconds when `unscaleTIme`), on a later
    // frame; stopped for good if this component is destroyed or its object deactivated first.
    engine::RoutineHandle InvokeCallback(float delay, std::function<void()> lambda,
                                         bool unscaleTIme = false);

    // Screen size over the layout's reference resolution, 1248 x 2688.
    static float ScreenScaleW();
    static float ScreenScaleH();

    // The desktop has no on-screen keyboard: the call is kept for the interface and reports
    // that nothing was opened; `action` is never called.
    void OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text = "");

protected:
    std::function<void(const std::string&)> _keyboardAction;
};

}  // namespace game
