// Small helpers shared by the screens: attaching a click action that lives as long as its screen,
// and changing the game's state from a button.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"

namespace game {

template <class F>
void OnClick(const engine::Ref<engine::Button>& button, engine::Component* owner, F action) {
    if (engine::Button* b = button.Get()) b->onClick.AddListener(owner, action);
}

inline void GoTo(Game::States state) {
    if (Game* game = MVBehaviour::GAME.Get()) game->SetState(state);
}

}  // namespace game
