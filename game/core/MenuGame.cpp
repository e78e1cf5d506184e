/*
 * Keeps the back button in step with two things: whether the current map may be left, checked on
 * display and again each frame, and the stored handedness, applied at start and on each change
 * event.
 */
#include "game/core/MenuGame.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Map.h"
#include "game/core/ScreenActions.h"
#include "game/framework/Access.h"
#include "game/framework/MVDataManager.h"

namespace game {

void MenuGame::Fields(engine::FieldVisitor& v) {
    v("bBack", bBack);
    v("timeBanner", timeBanner);
    v("trainerBanner", trainerBanner);
}

void MenuGame::Start() {
    OnClick(bBack, this, [] { GoTo(Game::States::Home); });
    // The event is static and can outlast this screen, so OnDestroyNotQuitting removes the
    // listener. The direct call after it covers the setting already stored.
    MVDataManager::onAccessChanged().AddListener(this, [this] { ApplyHandedness(); });
    ApplyHandedness();
}

void MenuGame::Display() {
    AMenu::Display();
    ApplyBack();
}

void MenuGame::LateUpdate() {
    ApplyBack();
}

void MenuGame::ApplyBack() {
    engine::Button* back = bBack.Get();
    if (!back) return;
    const Game* g = GAME.Get();
    const Map* map = g ? g->map() : nullptr;
    // With no game or no map, nothing forbids leaving and the button shows.
    const bool shown = !map || map->CanLeave();
    if (back->gameObject()->activeSelf() != shown) back->gameObject()->SetActive(shown);
}

void MenuGame::OnDestroyNotQuitting() {
    MVDataManager::onAccessChanged().RemoveListeners(this);
    AMenu::OnDestroyNotQuitting();
}

void MenuGame::ApplyHandedness() {
    engine::Button* back = bBack.Get();
    _back.Apply(back ? back->GetComponent<engine::RectTransform>() : nullptr, access::LeftHanded());
}

}  // namespace game
