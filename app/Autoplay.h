// Autoplay: a computer player that plays levels as a person would, to measure the game. It acts
// only through the touch input a finger uses (it taps buttons, puts the finger down, drags it to
// aim and lifts it) and judges only by what the screen shows (app/Sight.h): where monsters stand,
// their health bars, their look (kind, form, size), the cross of a refused capture, the team
// panel. It never reads a monster's unshown stats nor the capture rule.
//
// Its limits are a person's, drawn from its own seeded random source (the same seed plays the
// same game): a reaction time before every move in play (the screens' buttons take a short fixed
// pause); it aims at where the target was one reaction ago (it acts on what reached it then), so
// a moving target is aimed behind; each look at the target is off by up to the aiming error on
// both axes. While the laser is on it looks again after every reaction time and drags to what it
// sees, each look's error half the one before (a correction is a shorter movement), so a held
// laser settles on the target. Where the aim goes is read from the game (app/Finger.h).
//
// At home it evolves every team monster that has a next form (the slot opens the evolution
// stage, where the finger is held down until the new form appears), and releases its weakest
// monster (the slot's red X, tapped twice) when it saw a stronger kind it had no room for while
// its team already fills the panel. In play its plan, in order: recall an ally whose health bar
// is low; capture a kind it has not got and has not seen refused (in that situation: a stadium
// or not), when an ally is out to hold the others off or when the lone monster is far enough for
// the laser's second (else a team monster is thrown at it), tapping the unlock button for a new
// slot when none is free and the team still fits the panel; throw the strongest-looking healthy
// team monster that is not out at the nearest enemy. A lost level is played again up to `tries`
// times in all; a level still lost after that ends the run (or, with `goOn`, the next level is
// played). Trade offers are accepted.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "app/Sight.h"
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

// A kind of player: its reaction time and aiming error.
struct AutoplayProfile {
    const char* name;
    float reaction;  // seconds
    float aimError;  // degrees
};
inline constexpr AutoplayProfile AUTOPLAY_PROFILES[] = {
    {"typical", 1.0f, 5.f}, {"slow", 2.0f, 10.f}, {"very-slow", 3.0f, 20.f}};
// The profile of that name; none for another name.
const AutoplayProfile* FindProfile(const std::string& name);

struct AutoplayOptions {
    int firstLevel = 1;
    int lastLevel = 1;
    std::string profile = "typical";
    float reaction = 1.0f;  // seconds before every move
    float aimError = 5.f;   // degrees, the largest error of a look on each axis
    int tries = 3;          // plays of a level before giving up
    bool evolve = true;     // evolves its team at home
    uint64_t seed = 0;
    double levelTimeout = 300.;  // seconds of play after which a level counts as lost
    bool goOn = false;           // a level given up is passed over: the next one is played
    // What the player already knows will not be tamed (a monster id, or -1 for every one, and
    // whether on a stadium): what earlier levels taught.
    std::set<std::pair<int, bool>> refused;
    // Called once a level's home screen is first reached, before anything is done there, with
    // what the player has learnt will not be tamed so far.
    std::function<void(int level, const std::set<std::pair<int, bool>>& refused)> onLevelStart;
};

// What a player learnt will not be tamed, as text (one "id stadium" pair a line), and back;
// lines that are not such a pair are left out.
std::string RefusedText(const std::set<std::pair<int, bool>>& refused);
std::set<std::pair<int, bool>> ParseRefused(const std::string& text);

struct LevelResult {
    int level = 0;
    std::string map;
    std::string kind;  // "regular", "stadium" or "trade"
    bool won = false;
    int tries = 0;
    double seconds = 0.;  // game time played, every try
    int captures = 0;
    std::vector<int> teamAfter;
    int firstWonAt = 0;  // the try that won, 0 if none
    int lasers = 0;      // laser holds on wild monsters
    int refusals = 0;    // of them, ended by the cross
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
    void Watch();
    void Act();
    void OnHome();
    void OnPlaying();
    // Counts a level's end once, as it comes; a win or a last loss goes in the results.
    void RecordEnd(bool won);
    void OnEnd(bool won);
    void Plan();
    // Remembers that `m` (or, on a stadium, any trainer's monster) is not tamed.
    void LearnRefusal(const game::Monster& m, bool stadium);
    // Schedules a tap on `button` after the reaction time (a screen's button: a short pause).
    void PlanTap(engine::Button* button, bool menu = false);
    // Schedules an aim at `target` (a throw on release, or the laser held).
    void PlanAim(engine::GameObject* target, bool laser);
    // Schedules a long press at the screen's centre, held for `seconds`.
    void PlanPress(float seconds);
    void TapNow();
    void AimStep();
    // A look at the aim's target: where it was a reaction ago, and this look's error.
    void Look();
    void Lift();
    bool Shown(const std::string& name) const;
    // Whether an object of that name is on the screen (a line of words, a picture).
    bool ObjectShown(const std::string& name) const;
    // The button of team slot `slot`, when it can be pressed now.
    engine::Button* SlotButton(int slot) const;
    // The nearest enemy of the step as seen; with `wild`, only one worth the laser; never `left`.
    game::Monster* NearestEnemy(bool wild, const game::Monster* left = nullptr) const;
    bool WorthTaming(const game::Monster& m) const;
    // Time the laser would take on a wild monster, from the decision to the capture, with the
    // empty cube already in the hand or from a loaded one.
    float LaserSeconds(bool emptyCubeInHand) const;
    engine::Button* FindButton(const std::string& name) const;
    void BeginLevel();
    int OccupiedSlots() const;
    // A team slot's strength as it shows: the health its bar counts times its form.
    static float Strength(const game::Monster& m);
    // The weakest team monster that may be released, -1 for none.
    int WeakestSlot() const;
    // A level given up ends the run, or with `goOn` is passed over once home is reached.
    void GiveUp();
    void PassOver();

    engine::Scene& _scene;
    AutoplayOptions _options;
    std::ostream& _progress;
    std::function<bool()> _stop;
    std::mt19937_64 _random;
    Sight _sight;

    Step _step = Step::Decide;
    float _timer = 0.f;         // seconds left of the reaction, or of the hold
    Step _next = Step::Decide;  // what the reaction leads to
    engine::Ref<engine::Button> _tapTarget;
    engine::Ref<engine::GameObject> _aimTarget;
    bool _laser = false;
    glm::vec3 _seenAt{0.f};  // where the target was at the last look
    glm::vec2 _aimError{0.f};
    int _looks = 0;
    double _nextLook = 0.;
    glm::vec2 _finger{0.f};
    bool _fingerDown = false;
    int _aimFrames = 0;

    // What it has learned: kinds that showed the cross, with whether it was on a stadium.
    std::set<std::pair<int, bool>> _refused;
    float _wanted = 0.f;  // the strongest kind it had no room for since it was last at home
    int _releasing = -1;  // the slot whose red X it has tapped once

    std::vector<LevelResult> _results;
    LevelResult _current;
    bool _inLevel = false;
    bool _done = false;
    bool _passOver = false;
    float _pressSeconds = 0.f;
    double _playStart = 0.;
    int _slotsAtStart = 0;
    int _lastState = 0;
};

// The report: a table (level, map, kind, result, tries, seconds of play, captures, team after)
// and the same as JSON, with the options it was played with.
std::string ReportTable(const std::vector<LevelResult>& results);
nlohmann::json ReportJson(const std::vector<LevelResult>& results, const AutoplayOptions& options);

}  // namespace app
