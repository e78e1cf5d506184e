// Game: the phase the game is in (home, playing, won, lost), the current map instance and the
// scratch container for temporary objects. The full set of screens arrives with them.
#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/MVBehaviour.h"

namespace game {

class Map;

class Game : public MVBehaviour {
public:
    enum class States : int32_t { None = 0, Home = 1, Playing = 3, Lose = 4, Win = 5 };
    using StateEvent = engine::Event<States>;

    // Fixed feature switches of this product.
    static bool AbTrader() { return true; }
    static bool AbHps() { return true; }
    static bool AbEgg() { return false; }
    static bool AbNoBoost() { return false; }
    static bool AbUnboost() { return false; }

    States state() const { return _state; }
    void SetState(States value);
    StateEvent& onStateChange() { return _onStateChange; }

    Map* map() const;
    engine::Transform* trash() const { return _trash.Get(); }

    void Start() override;

protected:
    States _state = States::None;
    StateEvent _onStateChange;
    engine::Ref<Map> _map;
    engine::Ref<engine::Transform> _trash;
};

const char* ToString(Game::States state);

}  // namespace game
