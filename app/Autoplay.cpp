/*
 * Plays the game through engine::Input alone, in fixed frames: on each turn of the loop in Run,
 * Act starts or carries on one move and the scene then ticks to answer it. A move goes through
 * _step: a PlanTap, PlanAim or PlanPress call stores the target and a wait, React counts the wait
 * down, the tap, aim or press is played, and the step falls back to Decide. New moves are chosen
 * only in Decide, so two plans never overlap. The level being played gathers its tries and seconds
 * in _current, which moves to _results when it is won or given up.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "app/Finger.h"
#include "app/StateDump.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Services.h"
#include "engine/ui/Button.h"
#include "game/core/DataManager.h"
#include "game/core/EggManager.h"
#include "game/core/EvolutionManager.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/monsters/Monster.h"
#include "game/player/BtCaptureCube.h"
#include "game/player/CaptureCube.h"
#include "game/player/Character.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace app {
namespace {

// A fixed step, not measured time, so waits and holds count the same number of frames on a slow
// machine as on a fast one.
constexpr float FRAME = 1.f / 60.f;
constexpr int FINGER = 0;
constexpr float CLOSE_ENOUGH = 0.5f;  // degrees: the aim is taken
// At 60 frames a second this caps the finger at 2400 pixels a second.
constexpr float MAX_DRAG = 40.f;      // pixels a frame, a quick drag
// Counts only frames spent off target: 90 of them make 1.5 seconds.
constexpr int MAX_AIM_FRAMES = 90;    // a target that cannot be met is given up
constexpr float CAPTURE_HOLD = 1.3f;  // the laser's second, and a little more
constexpr float HURT = 0.35f;         // an ally below this share of its health comes back
// Seconds before a tap on a screen's button (play, next, retry): not a reaction to the game.
constexpr float MENU_DELAY = 0.5f;

using game::MVBehaviour;

game::Player* ThePlayer() {
    return MVBehaviour::PLAYER.Get();
}
game::MonsterInventory* Team() {
    game::Player* p = ThePlayer();
    return p ? p->monsterInventory.Get() : nullptr;
}

// A null map reads as regular, and the stadium test comes first, so it wins if a map answers yes
// to both.
const char* KindOf(const game::Map* map) {
    if (!map) return "regular";
    if (map->IsStadium()) return "stadium";
    if (map->IsTrade()) return "trade";
    return "regular";
}

}  // namespace

// `first` and `last` are written only on success, so a caller's defaults survive a bad text.
bool ParseLevels(const std::string& text, int maxLevel, int& first, int& last) {
    int a = 0, b = 0;
    char dash = 0, extra = 0;
    // The count tells the forms apart: "7" reads 1 item and "1-30" reads 3, while "7-" stops at 2
    // and "1-30x" reaches 4 through `extra`, and both of those are refused.
    const int n = std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
    // The character check refuses what %d alone would accept, such as a leading space or a plus
    // sign.
    if (n == 1 && text.find_first_not_of("0123456789") == std::string::npos) {
        b = a;
    } else if (!(n == 3 && dash == '-' &&
                 text.find_first_not_of("0123456789-") == std::string::npos)) {
        return false;
    }
    // Also catches signs that got past the character check: "1--3" reads b as -3, which is below
    // a.
    if (a < 1 || b < a || b > maxLevel) return false;
    first = a;
    last = b;
    return true;
}

// The scene and the progress stream are held by reference and must outlive this object. `stop` may
// be empty, and Run tests for that before calling it.
Autoplay::Autoplay(engine::Scene& scene, AutoplayOptions options, std::ostream& progress,
                   std::function<bool()> stop)
    : _scene(scene), _options(options), _progress(progress), _stop(std::move(stop)),
      _random(options.seed) {}

void Autoplay::Frame() {
    _scene.Tick(FRAME);
}

std::vector<LevelResult> Autoplay::Run() {
    Frame();  // the game has started, as a player finds it
    // The levels asked for start where they say, with the rest of the stored game as it is.
    game::DataManager* data = MVBehaviour::DATAMANAGER.Get();
    game::Game* g = MVBehaviour::GAME.Get();
    // The level is stored before Reset, and one more frame runs after it, so the first Act decides
    // on the game as the reset left it.
    if (data && g && data->GetLevel() != _options.firstLevel) {
        data->SetInt(game::DataManager::LEVEL, _options.firstLevel);
        if (game::ResourcesManager* res = MVBehaviour::RESOURCESMANAGER.Get()) res->SetMapLast(nullptr);
        g->Reset();
        Frame();
    }
    // The stop request is looked at once per turn, so a run can end in the middle of a move with
    // the finger still down.
    while (!_done && !(_stop && _stop()) && !_scene.quitting()) {
        Act();
        Frame();
    }
    // Without this lift the input would keep a finger pressed after the run has ended.
    if (_fingerDown) engine::Input::Up(FINGER, _finger.x, _finger.y);
    return _results;
}

bool Autoplay::Shown(const std::string& name) const {
    return FindButton(name) != nullptr;
}

// Goes through every object of the scene and passes over those of the same name that cannot be
// pressed, so a hidden duplicate does not mask a usable button. Null means nothing to press yet;
// callers then plan nothing and ask again on a later frame.
engine::Button* Autoplay::FindButton(const std::string& name) const {
    for (engine::GameObject* o : _scene.AllObjects()) {
        if (!o->activeInHierarchy() || o->name != name) continue;
        auto* button = o->GetComponent<engine::Button>();
        if (button && button->isActiveAndEnabled() && button->interactable) return button;
    }
    return nullptr;
}

engine::Button* Autoplay::SlotButton(int slot) const {
    game::MonsterInventory* team = Team();
    if (!team) return nullptr;
    for (game::BtCaptureCube* bt : team->SlotButtons()) {
        // Slots are matched by BtID, not by position in the list, so an id that no button carries
        // ends in null.
        if (bt->BtID != slot) continue;
        engine::Button* b = bt->bAction.Get();
        return b && b->interactable && b->isActiveAndEnabled() ? b : nullptr;
    }
    return nullptr;
}

int Autoplay::OccupiedSlots() const {
    const game::MonsterInventory* team = Team();
    if (!team) return 0;
    int n = 0;
    // A negative id marks an empty slot: {4, -1, 7, -1} counts as 2.
    for (int id : team->TeamIds()) n += id >= 0 ? 1 : 0;
    return n;
}

// Looks only at living enemies of the map's current step, measured in a straight line from the
// character. With `capturable` set, those that cannot be captured now are skipped too. Null when
// none is left, or when there is no map or character.
game::Monster* Autoplay::NearestEnemy(bool capturable) const {
    const game::Game* g = MVBehaviour::GAME.Get();
    const game::Map* map = g ? g->map() : nullptr;
    const game::Player* p = ThePlayer();
    const game::Character* c = p ? p->character() : nullptr;
    if (!map || !c) return nullptr;
    const glm::vec3 from = c->transform()->position();
    game::Monster* best = nullptr;
    float bestDistance = 0.f;
    for (game::AMonster* a : map->MonstersOnCurrentStep()) {
        auto* m = dynamic_cast<game::Monster*>(a);
        if (!m || !m->isEnemy() || !m->isAlive()) continue;
        if (capturable && !m->CanBeCaptured()) continue;
        const float d = glm::distance(from, m->transform()->position());
        // The strict comparison keeps the first of two enemies at equal distance, so the choice
        // follows the list's order.
        if (!best || d < bestDistance) {
            best = m;
            bestDistance = d;
        }
    }
    return best;
}

void Autoplay::BeginLevel() {
    const game::DataManager* data = MVBehaviour::DATAMANAGER.Get();
    const game::Game* g = MVBehaviour::GAME.Get();
    const game::Map* map = g ? g->map() : nullptr;
    const game::Map* from = g ? g->mapTemplate() : nullptr;
    _current = LevelResult{};
    _current.level = data ? data->GetLevel() : 0;
    // The template's name is preferred; the running map's own name is used only when there is no
    // template.
    _current.map = from ? from->gameObject()->name : map ? map->gameObject()->name : "";
    _current.kind = KindOf(map);
    // Taken before any move of this level, as RecordEnd works out the captures from the difference
    // with this count.
    _slotsAtStart = OccupiedSlots();
    _inLevel = true;
}

// A null button leaves the present plan untouched, so callers may pass the result of a lookup
// straight in.
void Autoplay::PlanTap(engine::Button* button, bool menu) {
    if (!button) return;
    _tapTarget = engine::Ref<engine::Button>(button);
    _timer = menu ? MENU_DELAY : _options.reaction;
    _step = Step::React;
    _next = Step::Tap;
}

void Autoplay::PlanAim(engine::GameObject* target, float hold) {
    _aimTarget = engine::Ref<engine::GameObject>(target);
    _hold = hold;
    std::uniform_real_distribution<float> error(-_options.aimError, _options.aimError);
    // Drawn once per aim and kept until it ends, so the finger settles on one wrong point instead
    // of trembling. With an aimError of 2 each axis gets its own value between -2 and 2 degrees.
    // The braces fix the order of the two draws, which a repeatable seed relies on.
    _aimError = {error(_random), error(_random)};
    _timer = _options.reaction;
    _step = Step::React;
    _next = Step::Aim;
}

// Waits the menu pause, not the reaction time; _timer is loaded again from _hold when the finger
// goes down.
void Autoplay::PlanPress(float seconds) {
    _hold = seconds;
    _timer = MENU_DELAY;
    _step = Step::React;
    _next = Step::Press;
}

void Autoplay::TapNow() {
    engine::Button* b = _tapTarget.Get();
    if (b) spdlog::debug("autoplay {:.2f}: tap {}", _scene.time().time, b->gameObject()->transform()->Path());
    // The centre is read when the tap falls, not when it was planned, so a button that moved
    // during the wait is still hit.
    const std::optional<glm::vec2> at = b ? ButtonCentre(*b) : std::nullopt;
    // Set before the early return, so a tap whose button has gone still frees Act to decide again.
    _step = Step::Decide;
    if (!at) return;
    engine::Input::Down(FINGER, at->x, at->y);
    // The game needs a frame with the finger down to see the press, so a tap runs this extra frame
    // inside Act. The finger is up again on return, which is why _fingerDown is left alone.
    Frame();
    engine::Input::Up(FINGER, at->x, at->y);
}

// One frame of an aim or a hold. The turn still needed is worked out afresh each time from where
// the target and the character now are, so a moving target is followed and rounding does not build
// up.
void Autoplay::AimStep() {
    engine::GameObject* target = _aimTarget.Get();
    const game::Monster* m = target ? target->GetComponent<game::Monster>() : nullptr;
    // A dead monster counts as gone even while its object is still active.
    const bool gone = !target || !target->activeInHierarchy() || (m && !m->isAlive());
    std::optional<AimTurn> turn;
    if (!gone) {
        // The aim error is where the finger stops, off the true line by a few degrees.
        turn = TurnToward(AimPoint(*target));
    }
    const auto lift = [this] {
        spdlog::debug("autoplay {:.2f}: lift", _scene.time().time);
        engine::Input::Up(FINGER, _finger.x, _finger.y);
        _fingerDown = false;
        _step = Step::Decide;
    };
    if (!turn) {
        lift();
        return;
    }
    const float perPixel = DegreesPerPixel();
    // Adds the aim error, turned from degrees into pixels: at 0.1 degrees a pixel, an error of (2,
    // -1) adds (20, 10). The y sign flips because TurnToward also negates pitch to get a drag. As
    // the error is added every frame, the drag reaches zero at the offset point, not on the true
    // line.
    glm::vec2 drag = turn->drag + glm::vec2(_aimError.x, -_aimError.y) / perPixel;
    const bool onTarget = std::abs(drag.x * perPixel) < CLOSE_ENOUGH &&
                          std::abs(drag.y * perPixel) < CLOSE_ENOUGH;
    // The count rises only on frames off target. Past the limit the aim is taken as it stands: a
    // throw still leaves, and the laser's hold still begins.
    if (_step == Step::Aim && (onTarget || ++_aimFrames > MAX_AIM_FRAMES)) {
        if (_hold <= 0.f) {
            lift();  // the throw leaves as the finger lifts
            return;
        }
        // Control goes on into the Hold block below, so this frame already counts toward the hold.
        _step = Step::Hold;
        _timer = _hold;
    }
    // The hold does not end the tracking: until the timer runs out, the drag below keeps the laser
    // on a target that moves.
    if (_step == Step::Hold) {
        _timer -= FRAME;
        if (_timer <= 0.f) {
            lift();
            return;
        }
    }
    const float length = glm::length(drag);
    // Shortens the drag but keeps its direction: (60, 80) is 100 pixels long and becomes (24, 32),
    // which is 40.
    if (length > MAX_DRAG) drag *= MAX_DRAG / length;
    if (length > 0.f) {
        _finger += drag;
        engine::Input::Move(FINGER, _finger.x, _finger.y);
    }
}

// First handles a change of game state, then carries on the move in progress, and only with no
// move pending asks the handler of the current state for a new one.
void Autoplay::Act() {
    game::Game* g = MVBehaviour::GAME.Get();
    if (!g) {
        _done = true;
        return;
    }
    const int state = static_cast<int>(g->state());
    // True for one call per change of state, so that an end screen shown for many frames is
    // recorded once.
    const bool entered = state != _lastState;
    _lastState = state;
    if (entered && g->state() == game::Game::States::Playing) _playStart = _scene.time().time;
    if (entered && (g->state() == game::Game::States::Win || g->state() == game::Game::States::Lose)) {
        // The finger is lifted and any plan dropped: the level is over.
        if (_fingerDown) {
            engine::Input::Up(FINGER, _finger.x, _finger.y);
            _fingerDown = false;
        }
        _step = Step::Decide;
        // Must come before RecordEnd, which copies _current into the results.
        _current.seconds += _scene.time().time - _playStart;
        RecordEnd(g->state() == game::Game::States::Win);
        if (_done) return;
    }

    switch (_step) {
        case Step::React:
            // A reaction of 0.6 seconds lasts about 36 frames, during which the game goes on and
            // the target may change.
            _timer -= FRAME;
            if (_timer > 0.f) return;
            if (_next == Step::Tap) {
                TapNow();
            } else if (_next == Step::Press) {
                _finger = {engine::Services::ScreenWidth() * 0.5f,
                           engine::Services::ScreenHeight() * 0.5f};
                engine::Input::Down(FINGER, _finger.x, _finger.y);
                _fingerDown = true;
                // The same timer now measures the press instead of the wait before it.
                _timer = _hold;
                _step = Step::Press;
            } else {
                // Each aim starts again from the middle of the screen, leaving room to drag either
                // way.
                _finger = {engine::Services::ScreenWidth() * 0.5f,
                           engine::Services::ScreenHeight() * 0.5f};
                engine::Input::Down(FINGER, _finger.x, _finger.y);
                _fingerDown = true;
                _aimFrames = 0;
                if (engine::GameObject* t = _aimTarget.Get())
                    spdlog::debug("autoplay {:.2f}: aim at {}{}", _scene.time().time, t->transform()->Path(),
                                  _hold > 0.f ? " with the laser" : "");
                _step = Step::Aim;
            }
            return;
        case Step::Aim:
        case Step::Hold:
            AimStep();
            return;
        case Step::Press:
            _timer -= FRAME;
            if (_timer > 0.f) return;
            engine::Input::Up(FINGER, _finger.x, _finger.y);
            _fingerDown = false;
            _step = Step::Decide;
            return;
        // Decide lands here and goes on to the choice of a new move.
        default:
            break;
    }

    switch (g->state()) {
        case game::Game::States::Home:
            OnHome();
            break;
        case game::Game::States::Playing:
            OnPlaying();
            break;
        case game::Game::States::Win:
            OnEnd(true);
            break;
        case game::Game::States::Lose:
            OnEnd(false);
            break;
        // In other states nothing is planned, but Run keeps ticking, so the game can move on by
        // itself.
        default:
            break;
    }
}

// Plans at most one tap or press per call, in a fixed order: a running evolution, a new evolution,
// an exchange, then play. The later ones wait until a call finds nothing earlier to do.
void Autoplay::OnHome() {
    // The evolution stage: the finger held down until the new form has appeared.
    game::Game* g = MVBehaviour::GAME.Get();
    if (const game::EvolutionManager* evo = g ? g->evolutionManager.Get() : nullptr;
        evo && evo->shown()) {
        // With no cube yet, or once the form is complete, it only waits for the stage to close. A
        // press that ended too soon is planned again on a later call.
        if (!evo->isEvolutionComplete() && evo->cube())
            PlanPress(game::Monster::Evolution::EVOLUTION_TIME + 0.3f);
        return;
    }
    if (const game::EggManager* eggs = g ? g->eggManager.Get() : nullptr; eggs && eggs->shown())
        return;
    // _inLevel stays set until the level is won or given up, so coming back here between tries
    // does not clear the tries and seconds so far.
    if (!_inLevel) BeginLevel();
    // Every team monster with a next form evolves first: a free step up for the team.
    if (game::MonsterInventory* team = Team())
        for (game::BtCaptureCube* bt : team->SlotButtons()) {
            const game::Monster* m = team->SlotMonster(bt->BtID);
            if (m && m->evolutions.nextEvolution.Get())
                if (engine::Button* b = SlotButton(bt->BtID)) {
                    PlanTap(b, true);
                    return;
                }
        }
    if (engine::Button* accept = FindButton("bExchange")) {
        PlanTap(accept, true);
        return;
    }
    if (engine::Button* play = FindButton("bPlay")) PlanTap(play, true);
}

void Autoplay::OnPlaying() {
    // Reached only between moves, so a move already under way is finished before the time is
    // checked.
    if (_scene.time().time - _playStart > _options.levelTimeout) {
        // Stuck: the level counts as lost, and the back button ends it.
        spdlog::warn("autoplay: level {} timed out after {:.0f} s of play; the game stood at {}",
                     _current.level, _options.levelTimeout, DumpState(_scene).dump());
        _current.seconds += _scene.time().time - _playStart;
        // Restarts the clock so the next frame does not time out again, nor count the same seconds
        // twice.
        _playStart = _scene.time().time;
        if (engine::Button* back = FindButton("bBack")) PlanTap(back, true);
        ++_current.tries;
        if (_current.tries >= _options.tries) {
            _results.push_back(_current);
            _done = true;
        }
        return;
    }
    Plan();
}

// Rules are tried in order and the first that can act plans one move and returns. Actions that
// need two moves, such as picking a slot and then aiming, rely on the player's state having
// changed by a later call.
void Autoplay::Plan() {
    game::Game* g = MVBehaviour::GAME.Get();
    game::Map* map = g ? g->map() : nullptr;
    game::Player* p = ThePlayer();
    game::MonsterInventory* team = Team();
    if (!map || !p || !team || !team->shown()) return;  // a cinematic holds the panel away
    const game::Player::States ps = p->state();
    if (ps != game::Player::States::Throw && ps != game::Player::States::Capture &&
        ps != game::Player::States::None)
        return;

    // 1. An ally low on health comes back into its cube.
    for (const auto& ref : map->myMonsters()) {
        const game::Monster* ally = ref.Get();
        // With a maximum of 100, an ally at 40 stays out and one at 30 is called back.
        if (!ally || !ally->isAlive() || ally->hp >= HURT * ally->maxHp()) continue;
        if (engine::Button* b = SlotButton(team->SlotOfAlly(ally))) {
            PlanTap(b);
            return;
        }
    }

    game::Monster* enemy = NearestEnemy(false);
    if (!enemy) return;  // the step is clear: the jump to the next comes by itself
    auto* cube = p->character() ? dynamic_cast<game::CaptureCube*>(p->character()->throwable())
                                : nullptr;

    // 2. A monster that can be tamed, while a slot is free, and while an ally holds the others
    // off (or it is the last one of the step): the laser takes a second of standing still.
    int enemies = 0;
    for (game::AMonster* a : map->MonstersOnCurrentStep())
        if (const auto* m = dynamic_cast<const game::Monster*>(a); m && m->isEnemy() && m->isAlive())
            ++enemies;
    const bool covered = map->NbAlliesRemaining() > 0 || enemies == 1;
    if (game::Monster* wild = NearestEnemy(true); wild && covered && team->IsAnySlotEmpty()) {
        // In the Capture state the aim can start; otherwise an empty slot is tapped first. If none
        // can be pressed, the plan falls through to the throw.
        if (ps == game::Player::States::Capture) {
            PlanAim(wild->gameObject(), CAPTURE_HOLD);
            return;
        }
        const std::vector<int> ids = team->TeamIds();
        for (int slot = 0; slot < static_cast<int>(ids.size()); ++slot)
            if (ids[slot] < 0)
                if (engine::Button* b = SlotButton(slot)) {
                    PlanTap(b);
                    return;
                }
    }

    // 3. The strongest healthy team monster that is not out, thrown at the nearest enemy.
    if (ps == game::Player::States::Throw && cube && cube->pfMonsterToSpawn()) {
        PlanAim(enemy->gameObject(), 0.f);
        return;
    }
    int best = -1;
    float bestScore = 0.f;
    for (game::BtCaptureCube* bt : team->SlotButtons()) {
        const game::Monster* m = team->SlotMonster(bt->BtID);
        if (!m || bt->isMonsterKo() || map->IsMonsterOnMap(bt->BtID) || !SlotButton(bt->BtID))
            continue;
        // Health times damage: 100 by 5 scores 500 and beats 150 by 3 at 450. Equal scores keep
        // the earlier slot.
        const float score = m->maxHp() * static_cast<float>(m->damages);
        if (best < 0 || score > bestScore) {
            best = bt->BtID;
            bestScore = score;
        }
    }
    if (best >= 0) PlanTap(SlotButton(best));
}

void Autoplay::RecordEnd(bool won) {
    // Ignores an end that belongs to no level begun at home, or to one already recorded.
    if (!_inLevel) return;
    ++_current.tries;
    _current.won = won;
    // With 3 tries, the third loss gives up; the first two return below and leave _current open
    // for the next try.
    const bool giveUp = !won && _current.tries >= _options.tries;
    if (!won && !giveUp) return;  // played again
    // A net count: 2 filled slots at the start and 4 now make 2 captures. A team that ends smaller
    // gives 0, not a negative number.
    _current.captures = std::max(0, OccupiedSlots() - _slotsAtStart);
    if (const game::MonsterInventory* team = Team()) _current.teamAfter = team->TeamIds();
    _results.push_back(_current);
    _inLevel = false;
    const LevelResult& r = _results.back();
    _progress << "level " << r.level << " " << r.map << " " << r.kind << ": "
              << (r.won ? "won" : "lost") << " in " << r.tries << (r.tries == 1 ? " try" : " tries")
              << ", " << std::lround(r.seconds) << " s of play, " << r.captures
              << (r.captures == 1 ? " capture" : " captures") << std::endl;
    // Giving up ends the whole run, even when later levels were asked for.
    if (giveUp || r.level >= _options.lastLevel) _done = true;
}

void Autoplay::OnEnd(bool won) {
    // On to the next level, or the same one again, once the end screen offers it.
    engine::Button* next = nullptr;
    // After a loss bRevenge is chosen over bRetry when it can be pressed.
    if (won)
        next = FindButton("bNext");
    else
        next = Shown("bRevenge") ? FindButton("bRevenge") : FindButton("bRetry");
    if (next) PlanTap(next, true);
}

std::string ReportTable(const std::vector<LevelResult>& results) {
    std::ostringstream out;
    char line[256];
    // Header and rows share the same column widths, so a change to one format needs the same
    // change in the other.
    std::snprintf(line, sizeof line, "%-5s %-10s %-8s %-6s %5s %8s %8s  %s\n", "level", "map",
                  "kind", "result", "tries", "seconds", "captures", "team after");
    out << line;
    for (const LevelResult& r : results) {
        // Empty slots stay visible as negative ids, as in [3,-1,7].
        std::string team = "[";
        for (size_t i = 0; i < r.teamAfter.size(); ++i)
            team += (i ? "," : "") + std::to_string(r.teamAfter[i]);
        team += "]";
        std::snprintf(line, sizeof line, "%-5d %-10s %-8s %-6s %5d %8.1f %8d  %s\n", r.level,
                      r.map.c_str(), r.kind.c_str(), r.won ? "won" : "lost", r.tries, r.seconds,
                      r.captures, team.c_str());
        out << line;
    }
    return out.str();
}

nlohmann::json ReportJson(const std::vector<LevelResult>& results, const AutoplayOptions& options) {
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelResult& r : results)
        levels.push_back({{"level", r.level},
                          {"map", r.map},
                          {"kind", r.kind},
                          {"result", r.won ? "won" : "lost"},
                          {"tries", r.tries},
                          {"seconds", std::round(r.seconds * 10.) / 10.},
                          {"captures", r.captures},
                          {"teamAfter", r.teamAfter}});
    // Rounding goes through double to drop the tail of a float: 0.6f widens to about 0.60000002
    // and is written as 0.6.
    return {{"levels", nlohmann::json::array({options.firstLevel, options.lastLevel})},
            {"reaction", std::round(options.reaction * 1000.) / 1000.},
            {"aimError", std::round(options.aimError * 1000.) / 1000.},
            {"tries", options.tries},
            {"seed", options.seed},
            {"results", levels}};
}

}  // namespace app
