/*
 * Moves the game between its phases and keeps a map ready for the stored level. SetState does the
 * work of each transition, then sets the time scale and tells the listeners. Maps are built
 * through ReplaceMap: entering Home, a changed level seen by LateUpdate and RebuildFromStart reach
 * it through Reset, which also records the level in _mapLevel.
 */
#include "game/core/Game.h"

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Scene.h"
#include "game/core/DataManager.h"
#include "game/core/EggManager.h"
#include "game/core/EvolutionManager.h"
#include "game/core/Map.h"
#include "game/core/MenuExchange.h"
#include "game/core/MenuGame.h"
#include "game/core/MenuHome.h"
#include "game/core/MenuLose.h"
#include "game/core/MenuWin.h"
#include "game/core/MvGameObjectExtensions.h"
#include "game/core/ResourcesManager.h"
#include "game/framework/Access.h"
#include "game/framework/MVDataManager.h"
#include "game/framework/MVManager.h"

namespace game {

void Game::Fields(engine::FieldVisitor& v) {
    v("menuHome", menuHome);
    v("menuGame", menuGame);
    v("menuLose", menuLose);
    v("menuWin", menuWin);
    v("menuExchange", menuExchange);
    v("evolutionManager", evolutionManager);
    v("eggManager", eggManager);
}

Map* Game::map() const {
    return _map.Get();
}

Map* Game::mapTemplate() const {
    return _mapTemplate.Get();
}

void Game::Start() {
    // Registered under this object as the key, which OnDestroyNotQuitting uses to remove it; the
    // lambda would otherwise be called on a destroyed Game.
    MVDataManager::onAccessChanged().AddListener(this, [this] { ApplyGameSpeed(); });
    // _state starts as None, so this first call is a real transition and builds the first map.
    if (Game* game = GAME.Get()) game->SetState(States::Home);
}

void Game::OnDestroyNotQuitting() {
    MVDataManager::onAccessChanged().RemoveListeners(this);
    // The time scale belongs to the scene, so a speed chosen for play must not outlast this
    // object.
    scene()->time().timeScale = 1.f;
    MVBehaviour::OnDestroyNotQuitting();
}

void Game::ApplyGameSpeed() {
    scene()->time().timeScale = _state == States::Playing ? access::GameSpeed() : 1.f;
}

void Game::SetState(States value) {
    if (value == _state) return;
    // Stored before the work below, so code called from here reads the new phase, and a nested
    // request for the same phase returns at once.
    _state = value;
    switch (value) {
        case States::Home:
            // A level left for home without a win or a loss (back, a refused trade) ends too.
            if (MVMANAGER) MVMANAGER->OnGameFinished(false, 0);
            HideAllMenus();
            if (menuHome) menuHome->Display();
            Reset();
            break;
        case States::Playing:
            if (MVMANAGER && DATAMANAGER) MVMANAGER->OnGameStarted(DATAMANAGER->GetLevel());
            HideAllMenus();
            if (menuGame) menuGame->Display();
            break;
        case States::Lose:
            if (MVMANAGER) MVMANAGER->OnGameFinished(false, 0);
            HideAllMenus();
            if (menuLose) menuLose->Display();
            break;
        case States::Win:
            // The order matters: the last map is forgotten so the next level gets its own, and the
            // win is reported while the stored level is still the one just won. The map itself
            // stays until Home.
            if (RESOURCESMANAGER) RESOURCESMANAGER->SetMapLast(nullptr);
            if (MVMANAGER) MVMANAGER->OnGameFinished(true, 0);
            if (DATAMANAGER) DATAMANAGER->NextLevel();
            HideAllMenus();
            if (menuWin) menuWin->Display();
            break;
        case States::None:
            break;
    }
    // The speed is set before the event, so listeners already run under the new phase's time
    // scale.
    ApplyGameSpeed();
    _onStateChange.Invoke(value);
}

void Game::HideAllMenus() {
    if (menuHome) menuHome->Hide();
    if (menuGame) menuGame->Hide();
    if (menuLose) menuLose->Hide();
    if (menuWin) menuWin->Hide();
    if (menuExchange) menuExchange->Hide();
}

void Game::Reset() {
    ResetTrash();
    // Recorded with the build so that LateUpdate sees no difference next time. For a map built for
    // level 7 and a stored level changed to 9, one rebuild records 9 and the check falls quiet.
    _mapLevel = DATAMANAGER ? DATAMANAGER->GetLevel() : 0;
    // Without a catalogue or a template the old map is still removed, and map() returns null.
    ReplaceMap(RESOURCESMANAGER ? RESOURCESMANAGER->GetMap() : nullptr);
}

void Game::LateUpdate() {
    if (_state != States::Home || !DATAMANAGER || DATAMANAGER->GetLevel() == _mapLevel) return;
    if (RESOURCESMANAGER) RESOURCESMANAGER->SetMapLast(nullptr);  // the catalogue chooses again
    Reset();
}

bool Game::RebuildFromStart() {
    const uint64_t frame = scene()->time().frameCount;
    // The optional starts empty, which equals no frame number, so the first call passes even in
    // frame 0.
    if (_rebuiltFromStartIn == frame) {
        spdlog::error("level {}: the map built in place of a skipped level skips it again; the "
                      "level stays as it is",
                      DATAMANAGER ? DATAMANAGER->GetLevel() : 0);
        return false;
    }
    // Marked before Reset, so a call made while the new map is being built is already refused.
    _rebuiltFromStartIn = frame;
    Reset();
    return true;
}

// Leaves _mapLevel alone, so a map put in by hand at home stays until the stored level changes or
// Home is entered again.
void Game::ReplaceMap(Map* mapTemplate) {
    // The old map goes at the end of the frame: for the rest of it both maps exist.
    if (Map* m = _map.Get()) scene()->Destroy(m->gameObject());
    _map = engine::Ref<Map>(mapTemplate ? engine::Instantiate(mapTemplate, transform()) : nullptr);
    _mapTemplate = engine::Ref<Map>(mapTemplate);
}

void Game::ResetTrash() {
    // Removed at once, unlike the map, so the old contents are gone before Reset creates the next
    // one.
    if (engine::Transform* t = _trash.Get()) scene()->DestroyImmediate(t->gameObject());
    engine::GameObject* trash = MvGameObjectExtensions::AddGameObject(gameObject(), "Trash");
    _trash = engine::Ref<engine::Transform>(trash ? trash->transform() : nullptr);
}

const char* ToString(Game::States state) {
    switch (state) {
        case Game::States::None:
            return "None";
        case Game::States::Home:
            return "Home";
        case Game::States::Playing:
            return "Playing";
        case Game::States::Lose:
            return "Lose";
        case Game::States::Win:
            return "Win";
    }
    // Reached by values outside the enum, such as 2, which its numbering skips.
    return "None";
}

}  // namespace game
