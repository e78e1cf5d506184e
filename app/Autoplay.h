// Autoplay: a computer player that plays levels as a person would, to measure the game. It
// looks at the game's state as a player looks at the screen, but acts only through the touch
// input a finger uses: it taps buttons, puts the finger down, drags it to aim and lifts it.
// It has a person's limits: a reaction time before every move in play (the screens' buttons,
// play, next and retry, take a short fixed pause) and an aiming error on every
// aim, drawn from its own seeded random source, so the same seed plays the same game.
//
// At home it first evolves every team monster that has a next form (the slot opens the evolution
// stage, where the finger is held down until the new form appears). In play its plan, in order:
// recall an ally whose health is low; capture an enemy that can be tamed
// while a team slot is free (the laser held on it) and an ally is out to hold the others off,
// or it is the step's last; throw the strongest healthy team monster
// that is not out at the nearest enemy of the step. A lost level is played again up to `tries`
// times in all; a level still lost after that ends the run. Trade offers are accepted.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Scene;
}  // namespace engine
namespace game {
class Monster;
}  // namespace game

namespace app {

struct AutoplayOptions {
    int firstLevel = 1;
    int lastLevel = 1;
    float reaction = 0.6f;  // seconds before every move
    float aimError = 2.f;   // degrees, the largest error of an aim on each axis
    int tries = 3;          // plays of a level before giving up
    uint64_t seed = 0;
    double levelTimeout = 300.;  // seconds of play after which a level counts as lost
};

struct LevelResult {
    int level = 0;
    std::string map;
    std::string kind;  // "regular", "stadium" or "trade"
    bool won = false;
    int tries = 0;
    double seconds = 0.;  // game time played, every try
    int captures = 0;
    std::vector<int> teamAfter;
};

// "1-30" or "7": the first and last level; false for anything else (a range that goes down,
// levels below 1 or past `maxLevel`).
bool ParseLevels(const std::string& text, int maxLevel, int& first, int& last);

class Autoplay {
public:
    Autoplay(engine::Scene& scene, AutoplayOptions options, std::ostream& progress,
             std::function<bool()> stop = {});
    // Plays until the last level is won, a level is given up or the run is stopped.
    std::vector<LevelResult> Run();

private:
    enum class Step { Decide, React, Tap, Aim, Hold, Press };

    void Frame();
    void Act();
    void OnHome();
    void OnPlaying();
    // Counts a level's end once, as it comes; a win or a last loss goes in the results.
    void RecordEnd(bool won);
    void OnEnd(bool won);
    void Plan();
    // Schedules a tap on `button` after the reaction time (a screen's button: a short pause).
    void PlanTap(engine::Button* button, bool menu = false);
    // Schedules an aim at `target` (a throw on release, or the laser held for `hold` seconds).
    void PlanAim(engine::GameObject* target, float hold);
    // Schedules a long press at the screen's centre, held for `seconds`.
    void PlanPress(float seconds);
    void TapNow();
    void AimStep();
    bool Shown(const std::string& name) const;
    // The button of team slot `slot`, when it can be pressed now.
    engine::Button* SlotButton(int slot) const;
    game::Monster* NearestEnemy(bool capturable) const;
    engine::Button* FindButton(const std::string& name) const;
    void BeginLevel();
    int OccupiedSlots() const;

    engine::Scene& _scene;
    AutoplayOptions _options;
    std::ostream& _progress;
    std::function<bool()> _stop;
    std::mt19937_64 _random;

    Step _step = Step::Decide;
    float _timer = 0.f;  // seconds left of the reaction, or of the hold
    Step _next = Step::Decide;  // what the reaction leads to
    engine::Ref<engine::Button> _tapTarget;
    engine::Ref<engine::GameObject> _aimTarget;
    float _hold = 0.f;  // 0: a throw
    glm::vec2 _aimError{0.f};
    glm::vec2 _finger{0.f};
    bool _fingerDown = false;
    int _aimFrames = 0;

    std::vector<LevelResult> _results;
    LevelResult _current;
    bool _inLevel = false;
    bool _done = false;
    double _playStart = 0.;
    int _slotsAtStart = 0;
    int _lastState = 0;
};

// The report: a table (level, map, kind, result, tries, seconds of play, captures, team after)
// and the same as JSON, with the options it was played with.
std::string ReportTable(const std::vector<LevelResult>& results);
nlohmann::json ReportJson(const std::vector<LevelResult>& results, const AutoplayOptions& options);

}  // namespace app
