/*
 * Connects the trade offer's two buttons to a stored callback and to the game's state changes.
 * Display supplies the callback before a click can use it, and both buttons enter Playing first;
 * refusing then passes through NextLevel to Home.
 */
#include "game/core/MenuExchange.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/DataManager.h"
#include "game/core/MenuHome.h"
#include "game/core/ResourcesManager.h"
#include "game/core/ScreenActions.h"

namespace game {

void MenuExchange::Fields(engine::FieldVisitor& v) {
    v("bExchange", bExchange);
    v("bNo", bNo);
    v("iWanted", iWanted);
    v("iGiven", iGiven);
}

void MenuExchange::Start() {
    OnClick(bExchange, this, [this] {
        if (_onExchange) _onExchange();
        GoTo(Game::States::Playing);
        Hide();
    });
    OnClick(bNo, this, [this] {
        GoTo(Game::States::Playing);
        NextLevel();
    });
}

void MenuExchange::Display(std::function<void()> onExchange) {
    if (Game* g = GAME.Get())
        if (MenuHome* home = g->menuHome.Get()) home->Hide();
    AMenu::Display();
    _onExchange = std::move(onExchange);
}

void MenuExchange::NextLevel() {
    // With the kept map cleared, the next GetMap chooses one for the raised level.
    if (ResourcesManager* res = RESOURCESMANAGER.Get()) res->SetMapLast(nullptr);
    if (DataManager* data = DATAMANAGER.Get()) data->NextLevel();
    GoTo(Game::States::Home);
}

}  // namespace game
