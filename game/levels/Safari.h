// Safari: a timed capture run opened from the home screen in place of the level's own map. At its
// start it fills its only step with SPAWN_COUNT monsters drawn from its pool at random roam
// points, makes every monster of its steps roam (and three times as tough), and once play starts
// gives the player SAFARI_TIME seconds on the in-game time bar; time up wins the level, as does an
// emptied step. It cannot be lost: roaming monsters never attack.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Ref.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/monsters/ARoamArea.h"

namespace game {

class Monster;
class TimeBar;

class Safari : public Map, public ARoamArea {
public:
    static constexpr float SAFARI_TIME = 20.f;
    static constexpr int SPAWN_COUNT = 10;
    // A safari's monsters: hit points times 3, speed times 5 (close-range ones), damage times 1.
    static constexpr float HP_BOOST = 3.f;
    static constexpr float SPEED_BOOST = 5.f;

    engine::Ref<engine::Transform> roamPoints;           // its children are the destinations
    std::vector<engine::AssetRef<Monster>> monsterPool;  // drawn with replacement
    std::string title;  // its name on the in-game strip, "Meadow Safari"

    static constexpr const char* DEFAULT_TITLE = "Safari";

    void Fields(engine::FieldVisitor& v) override;
    // A safari needs somewhere to roam and something to spawn.
    void CheckContent(std::vector<std::string>& errors) const override;
    void Start() override;
    void OnDestroyNotQuitting() override;

    // One child of roamPoints drawn uniformly; none without any.
    engine::Transform* GetRoamPoint() override;
    // The safari is not a level of the rotation: the strip names it instead of the level.
    std::string Title() const override { return title.empty() ? DEFAULT_TITLE : title; }

    // Seconds of the run left (all of them before play starts) and the time bar's fill.
    float timeLeft() const;
    float fill() const;

private:
    void OnGameStateChange(Game::States newState);
    TimeBar* timeBar() const;

    uint64_t _stateListener = 0;
    bool _started = false;  // play has begun: the time bar counts
};

}  // namespace game
