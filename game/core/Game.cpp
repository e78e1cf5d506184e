#include "game/core/Game.h"

#include "game/core/Map.h"

namespace game {

Map* Game::map() const {
    return _map.Get();
}

void Game::Start() {
    if (GAME) GAME->SetState(States::Home);
}

void Game::SetState(States value) {
    if (value == _state) return;
    _state = value;
    _onStateChange.Invoke(value);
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
    return "None";
}

}  // namespace game
