// Game: the phase the game is in. Every change of phase goes through SetState, which shows the
// phase's screen, hides the others, builds a fresh level when the game comes home, advances the
// stored level on a win, reports level starts and ends to the framework root, and then raises
// onStateChange. Game owns the current map instance and the "Trash" container for temporary
// objects; both are rebuilt on every entry into Home.
//
// Play runs at the player's chosen game speed (the scene's time scale); every other phase, home
// included, runs at 1, so menus and the stages shown from home keep their own pace.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/MVBehaviour.h"

namespace game {

class Map;
class MenuHome;
class MenuGame;
class MenuLose;
class MenuWin;
class MenuExchange;
class EvolutionManager;
class EggManager;

class Game : public MVBehaviour {
public:
    enum class States : int32_t { None = 0, Home = 1, Playing = 3, Lose = 4, Win = 5 };
    using StateEvent = engine::Event<States>;

    engine::Ref<MenuHome> menuHome;
    engine::Ref<MenuGame> menuGame;
    engine::Ref<MenuLose> menuLose;
    engine::Ref<MenuWin> menuWin;
    engine::Ref<MenuExchange> menuExchange;
    engine::Ref<EvolutionManager> evolutionManager;
    engine::Ref<EggManager> eggManager;

    // Fixed feature switches of this product.
    static bool AbTrader() { return true; }
    static bool AbHps() { return true; }
    static bool AbEgg() { return false; }
    static bool AbNoBoost() { return false; }
    static bool AbUnboost() { return false; }

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    // At home, a stored level that changed from outside the game's own steps (a script's write,
    // another tool) builds that level's map, as the next launch would.
    void LateUpdate() override;
    void OnDestroyNotQuitting() override;

    States state() const { return _state; }
    // The transition: nothing at all when `value` is the current state.
    void SetState(States value);
    StateEvent& onStateChange() { return _onStateChange; }

    Map* map() const;
    // The template map() was made from: the catalogue forgets its choice at a win, this does not.
    Map* mapTemplate() const;
    engine::Transform* trash() const { return _trash.Get(); }

    void HideAllMenus();
    // A new map instance from the template chosen for the stored level.
    void Reset();
    // Reset() for a map whose Start skips its level (a trade with nothing to trade): at most once
    // a frame. A second call in the same frame comes from the map just built skipping in its
    // turn, which would build maps without end: it is refused (false) with an error, and the map
    // stays as it is.
    bool RebuildFromStart();
    // The current map replaced by a new instance of `mapTemplate` (the safari a home-screen
    // button opens); the old one goes at the end of the frame.
    void ReplaceMap(Map* mapTemplate);

    // The scene's time scale for the current phase: the chosen game speed in play, else 1.
    void ApplyGameSpeed();

private:
    void ResetTrash();

    States _state = States::None;
    StateEvent _onStateChange;
    engine::Ref<Map> _map;
    engine::Ref<Map> _mapTemplate;
    engine::Ref<engine::Transform> _trash;
    std::optional<uint64_t> _rebuiltFromStartIn;  // the frame of the last RebuildFromStart
    int _mapLevel = 0;  // the stored level when the map was last built for it
};

const char* ToString(Game::States state);

}  // namespace game
