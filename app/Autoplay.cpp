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
#include "engine/ui/Image.h"
#include "game/core/DataManager.h"
#include "game/core/EggManager.h"
#include "game/core/EvolutionManager.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/monsters/AMonsterBehaviour.h"
#include "game/monsters/HpBar.h"
#include "game/monsters/LegendaryMonster.h"
#include "game/monsters/Monster.h"
#include "game/player/BtCaptureCube.h"
#include "game/player/CaptureCube.h"
#include "game/player/CaptureSight.h"
#include "game/player/Character.h"
#include "game/player/Cross.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace app {
namespace {

constexpr float FRAME = 1.f / 60.f;
constexpr int FINGER = 0;
constexpr float CLOSE_ENOUGH = 0.5f;  // degrees: the aim is taken
constexpr float MAX_DRAG = 40.f;      // pixels a frame, a quick drag
constexpr int MAX_AIM_FRAMES = 90;    // a throw whose aim cannot be met goes as it is
constexpr float HURT = 0.35f;         // an ally whose bar shows less than this comes back
// Seconds before a tap on a screen's button (play, next, retry): not a reaction to the game.
constexpr float MENU_DELAY = 0.5f;
// Seconds a look's picture is kept: the slowest reaction and a little more.
constexpr double SIGHT_KEEP = 4.;
// Units a second a monster that has not moved yet is reckoned to come at, once it wakes.
constexpr float ASSUMED_SPEED = 2.2f;
// Seconds from a capture to the cube in the hand again, and from a lift to a released monster.
constexpr float CAPTURE_FLIGHT = 1.f;
constexpr float THROW_SECONDS = 1.5f;
// A refusal learnt for every kind (a stadium's).
constexpr int ANY_KIND = -1;
// A refusal learnt for every monster that shows a later form: after EVOLVED_SEEN different later
// forms refused the cross, a player takes it as the rule.
constexpr int EVOLVED_KIND = -2;
constexpr int EVOLVED_SEEN = 2;
// The words under a stadium's banner that no capture is made there.
constexpr const char* NO_CAPTURE_RULE = "NoCaptureRule";
// Team slots that fit the panel at once: beyond them the player releases rather than unlocks.
constexpr int SLOTS_IN_SIGHT = 8;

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

uint64_t IdOf(const engine::GameObject* o) {
    return reinterpret_cast<uintptr_t>(o);
}

// Forms before this one, as the look tells (an evolved form looks its own way).
int FormOf(const game::Monster& m) {
    int form = 0;
    for (const game::Monster* p = m.evolutions.previousEvolution.Get(); p && form < 16;
         p = p->evolutions.previousEvolution.Get())
        ++form;
    return form;
}

// The health a bar's markers count for a monster of that maximum health.
int HealthShown(float maxHp) {
    const auto [count, points] = game::HpBar::MarkersFor(maxHp);
    return count * points;
}

// What the screen shows of a monster on the map.
Seen SeeMonster(const game::Monster& m) {
    Seen s;
    s.point = AimPoint(*m.gameObject());
    s.kind = m.monsterId;
    s.form = FormOf(m);
    s.size = m.transform()->localScale.y;
    s.enemy = m.isEnemy();
    s.healthShown = HealthShown(m.maxHp());
    s.healthShare = m.isAlive() ? 1.f : 0.f;
    if (const auto* bar = m.gameObject()->GetComponentInChildren<game::HpBar>(true)) {
        s.healthShown = HealthShown(m.maxHp());
        if (const engine::Image* fill = bar->fillBar()) s.healthShare = fill->fillAmount();
    }
    for (const game::Cross* c : m.gameObject()->GetComponentsInChildren<game::Cross>())
        s.crossed = s.crossed || c->gameObject()->activeInHierarchy();
    return s;
}

}  // namespace

const AutoplayProfile* FindProfile(const std::string& name) {
    for (const AutoplayProfile& p : AUTOPLAY_PROFILES)
        if (name == p.name) return &p;
    return nullptr;
}

std::string RefusedText(const std::set<std::pair<int, bool>>& refused) {
    std::string out;
    for (const auto& [id, stadium] : refused)
        out += std::to_string(id) + " " + (stadium ? "1" : "0") + "\n";
    return out;
}

std::set<std::pair<int, bool>> ParseRefused(const std::string& text) {
    std::set<std::pair<int, bool>> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        int id = 0, stadium = 0;
        char extra = 0;
        if (std::sscanf(line.c_str(), "%d %d %c", &id, &stadium, &extra) == 2 && id >= -1 &&
            (stadium == 0 || stadium == 1))
            out.insert({id, stadium == 1});
    }
    return out;
}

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

Autoplay::Autoplay(engine::Scene& scene, AutoplayOptions options, std::ostream& progress,
                   std::function<bool()> stop)
    : _scene(scene),
      _options(std::move(options)),
      _progress(progress),
      _stop(std::move(stop)),
      _random(_options.seed),
      _sight(std::max(SIGHT_KEEP, 1.5 * _options.reaction)),
      _refused(_options.refused) {
    // A player who has got past the first stadium has seen that a trainer's monsters are not
    // tamed: a stored game beyond it carries that lesson.
    if (_options.firstLevel > game::ResourcesManager::LEVELS_BEFORE_STADIUM)
        _refused.insert({ANY_KIND, true});
}

void Autoplay::Frame() {
    _scene.Tick(FRAME);
    Watch();
}

void Autoplay::Watch() {
    // What the screen shows this frame, kept to be acted on a reaction later.
    const game::Game* g = MVBehaviour::GAME.Get();
    const game::Map* map = g ? g->map() : nullptr;
    const double now = _scene.time().time;
    if (map) {
        for (game::AMonster* a : map->MonstersOnCurrentStep())
            if (auto* m = dynamic_cast<game::Monster*>(a); m && m->isAlive())
                _sight.Record(now, IdOf(m->gameObject()), SeeMonster(*m));
        for (const auto& ref : map->myMonsters())
            if (const game::Monster* m = ref.Get(); m && m->isAlive())
                _sight.Record(now, IdOf(m->gameObject()), SeeMonster(*m));
    }
    _sight.Forget(now);
}

std::vector<LevelResult> Autoplay::Run() {
    Frame();  // the game has started, as a player finds it
    // The levels asked for start where they say, with the rest of the stored game as it is.
    game::DataManager* data = MVBehaviour::DATAMANAGER.Get();
    game::Game* g = MVBehaviour::GAME.Get();
    if (data && g && data->GetLevel() != _options.firstLevel) {
        data->SetInt(game::DataManager::LEVEL, _options.firstLevel);
        if (game::ResourcesManager* res = MVBehaviour::RESOURCESMANAGER.Get())
            res->SetMapLast(nullptr);
        g->Reset();
        Frame();
    }
    while (!_done && !(_stop && _stop()) && !_scene.quitting()) {
        Act();
        Frame();
    }
    if (_fingerDown) engine::Input::Up(FINGER, _finger.x, _finger.y);
    return _results;
}

bool Autoplay::Shown(const std::string& name) const {
    return FindButton(name) != nullptr;
}

bool Autoplay::ObjectShown(const std::string& name) const {
    for (const engine::GameObject* o : _scene.AllObjects())
        if (o->name == name && o->activeInHierarchy()) return true;
    return false;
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

float Autoplay::Strength(const game::Monster& m) {
    return static_cast<float>(HealthShown(m.maxHp())) * static_cast<float>(1 + FormOf(m));
}

bool Autoplay::WorthTaming(const game::Monster& m) const {
    const game::Game* g = MVBehaviour::GAME.Get();
    const bool stadium = g && g->map() && g->map()->IsStadium();
    if (_refused.count({m.monsterId, stadium}) || (stadium && _refused.count({ANY_KIND, true})))
        return false;
    if (FormOf(m) > 0 && _refused.count({EVOLVED_KIND, false})) return false;
    // A collector wants kinds it has not got.
    if (const game::MonsterInventory* team = Team())
        for (int id : team->TeamIds())
            if (id == m.monsterId) return false;
    return true;
}

game::Monster* Autoplay::NearestEnemy(bool wild, const game::Monster* left) const {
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
        if (!m || m == left || !m->isEnemy() || !m->isAlive()) continue;
        if (wild && !WorthTaming(*m)) continue;
        const float d = glm::distance(from, m->transform()->position());
        if (!best || d < bestDistance) {
            best = m;
            bestDistance = d;
        }
    }
    return best;
}

float Autoplay::LaserSeconds(bool emptyCubeInHand) const {
    // From a loaded cube: the tap on a free slot and its fetch. Then the reaction before the
    // finger goes down, the drag, the laser's second, and half a look's correction for a first
    // look that missed.
    const float toEmptyCube =
        emptyCubeInHand ? 0.f : _options.reaction + game::Character::CHANGE_ITEM_TIME;
    return toEmptyCube + 1.5f * _options.reaction + 0.3f + game::CaptureCube::CAPTURE_TIME;
}

int Autoplay::WeakestSlot() const {
    const game::MonsterInventory* team = Team();
    if (!team) return -1;
    int weakest = -1;
    float score = 0.f;
    for (int slot = 0; slot < team->slotCount(); ++slot) {
        const game::Monster* m = team->SlotMonster(slot);
        if (!m || dynamic_cast<const game::LegendaryMonster*>(m)) continue;
        if (weakest < 0 || Strength(*m) < score) {
            weakest = slot;
            score = Strength(*m);
        }
    }
    return weakest;
}

void Autoplay::BeginLevel() {
    const game::DataManager* data = MVBehaviour::DATAMANAGER.Get();
    const game::Game* g = MVBehaviour::GAME.Get();
    const game::Map* map = g ? g->map() : nullptr;
    const game::Map* from = g ? g->mapTemplate() : nullptr;
    _current = LevelResult{};
    _current.level = data ? data->GetLevel() : 0;
    _current.map = from ? from->gameObject()->name : map ? map->gameObject()->name : "";
    _current.kind = KindOf(map);
    _slotsAtStart = OccupiedSlots();
    _inLevel = true;
    if (_options.onLevelStart) _options.onLevelStart(_current.level, _refused);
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

void Autoplay::PlanAim(engine::GameObject* target, bool laser) {
    _aimTarget = engine::Ref<engine::GameObject>(target);
    _laser = laser;
    _timer = _options.reaction;
    _step = Step::React;
    _next = Step::Aim;
}

void Autoplay::PlanPress(float seconds) {
    _tapTarget.Reset();
    _step = Step::React;
    _next = Step::Press;
    _timer = MENU_DELAY;
    _pressSeconds = seconds;
}

void Autoplay::TapNow() {
    engine::Button* b = _tapTarget.Get();
    if (b)
        spdlog::debug("autoplay {:.2f}: tap {}", _scene.time().time,
                      b->gameObject()->transform()->Path());
    const std::optional<glm::vec2> at = b ? ButtonCentre(*b) : std::nullopt;
    _step = Step::Decide;
    if (!at) return;
    engine::Input::Down(FINGER, at->x, at->y);
    Frame();
    engine::Input::Up(FINGER, at->x, at->y);
}

void Autoplay::Look() {
    engine::GameObject* target = _aimTarget.Get();
    const double now = _scene.time().time;
    const std::optional<Seen> seen =
        target ? _sight.As(IdOf(target), now, _options.reaction) : std::nullopt;
    _seenAt = seen ? seen->point : target ? AimPoint(*target) : _seenAt;
    // Each look after the first is a correction: a shorter movement, so a smaller error.
    const float bound = _options.aimError / static_cast<float>(1 << std::min(_looks, 16));
    std::uniform_real_distribution<float> error(-bound, bound);
    _aimError = {error(_random), error(_random)};
    if (target)
        spdlog::debug(
            "autoplay {:.2f}: look {} at {}: seen at ({:.2f}, {:.2f}, {:.2f}), now at ({:.2f}, "
            "{:.2f}, {:.2f}), speed {:.2f}, off by ({:.2f}, {:.2f}) degrees",
            now, _looks, target->transform()->Path(), _seenAt.x, _seenAt.y, _seenAt.z,
            AimPoint(*target).x, AimPoint(*target).y, AimPoint(*target).z,
            _sight.GroundSpeed(IdOf(target)), _aimError.x, _aimError.y);
    ++_looks;
    _nextLook = now + _options.reaction;
}

void Autoplay::Lift() {
    spdlog::debug("autoplay {:.2f}: lift", _scene.time().time);
    engine::Input::Up(FINGER, _finger.x, _finger.y);
    _fingerDown = false;
    _step = Step::Decide;
}

void Autoplay::AimStep() {
    engine::GameObject* target = _aimTarget.Get();
    const game::Monster* m = target ? target->GetComponent<game::Monster>() : nullptr;
    const bool gone = !target || !target->activeInHierarchy() || (m && !m->isAlive());
    const game::Player* p = ThePlayer();
    const game::Character* c = p ? p->character() : nullptr;
    const auto* cube = c ? dynamic_cast<const game::CaptureCube*>(c->throwable()) : nullptr;
    if (gone || !c) {
        Lift();
        return;
    }
    if (_laser && m && cube)
        if (const game::CaptureSight* sight = cube->sight();
            sight && sight->aimed() == m && sight->refusing()) {
            // The ring over it says no: the finger lifts at once.
            const game::Game* g = MVBehaviour::GAME.Get();
            LearnRefusal(*m, g && g->map() && g->map()->IsStadium());
            Lift();
            return;
        }
    if (_step == Step::Hold) {
        // The game ends a capture by itself (the monster taken, or the cross): the finger lifts.
        if (!cube || !cube->captureLaser()) {
            Lift();
            return;
        }
        _timer -= FRAME;
        if (_timer <= 0.f) {
            Lift();
            return;
        }
    }
    if (_laser && _scene.time().time >= _nextLook - 1e-9) Look();
    const std::optional<glm::vec2> toward = DragToward(_seenAt, _aimError);
    if (!toward) {
        Lift();
        return;
    }
    glm::vec2 drag = *toward;
    const float perPixel = DegreesPerPixel();
    const bool onTarget =
        std::abs(drag.x * perPixel) < CLOSE_ENOUGH && std::abs(drag.y * perPixel) < CLOSE_ENOUGH;
    if (_step == Step::Aim && (onTarget || ++_aimFrames > MAX_AIM_FRAMES)) {
        if (!_laser) {
            Lift();  // the throw leaves as the finger lifts
            return;
        }
        _step = Step::Hold;
        // Held until the game judges the capture, or long enough for a few corrections.
        _timer = game::CaptureCube::CAPTURE_TIME + 4.f * _options.reaction + 1.f;
        ++_current.lasers;
    }
    const float length = glm::length(drag);
    if (length > MAX_DRAG) drag *= MAX_DRAG / length;
    if (length > 0.f) {
        _finger += drag;
        engine::Input::Move(FINGER, _finger.x, _finger.y);
    }
}

void Autoplay::Act() {
    game::Game* g = MVBehaviour::GAME.Get();
    if (!g) {
        _done = true;
        return;
    }
    const int state = static_cast<int>(g->state());
    const bool entered = state != _lastState;
    _lastState = state;
    if (entered && g->state() == game::Game::States::Playing) _playStart = _scene.time().time;
    if (entered &&
        (g->state() == game::Game::States::Win || g->state() == game::Game::States::Lose)) {
        // The finger is lifted and any plan dropped: the level is over.
        if (_fingerDown) {
            engine::Input::Up(FINGER, _finger.x, _finger.y);
            _fingerDown = false;
        }
        _step = Step::Decide;
        _current.seconds += _scene.time().time - _playStart;
        RecordEnd(g->state() == game::Game::States::Win);
        if (_done) return;
    }

    switch (_step) {
        case Step::React:
            _timer -= FRAME;
            if (_timer > 0.f) return;
            if (_next == Step::Tap) {
                TapNow();
                return;
            }
            _finger = {engine::Services::ScreenWidth() * 0.5f,
                       engine::Services::ScreenHeight() * 0.5f};
            engine::Input::Down(FINGER, _finger.x, _finger.y);
            _fingerDown = true;
            if (_next == Step::Press) {
                _timer = _pressSeconds;
                _step = Step::Press;
                return;
            }
            _aimFrames = 0;
            _looks = 0;
            if (engine::GameObject* t = _aimTarget.Get())
                spdlog::debug("autoplay {:.2f}: aim at {}{}", _scene.time().time,
                              t->transform()->Path(), _laser ? " with the laser" : "");
            Look();
            _step = Step::Aim;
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
        default:
            break;
    }
}

void Autoplay::OnHome() {
    // The evolution stage: the finger held down until the new form has appeared.
    game::Game* g = MVBehaviour::GAME.Get();
    if (const game::EvolutionManager* evo = g ? g->evolutionManager.Get() : nullptr;
        evo && evo->shown()) {
        if (!evo->isEvolutionComplete() && evo->cube())
            PlanPress(game::Monster::Evolution::EVOLUTION_TIME + 0.3f);
        return;
    }
    if (const game::EggManager* eggs = g ? g->eggManager.Get() : nullptr; eggs && eggs->shown())
        return;
    if (_passOver) {
        PassOver();
        return;
    }
    if (!_inLevel) BeginLevel();
    game::MonsterInventory* team = Team();
    // Every team monster with a next form evolves first: a free step up for the team (unless
    // this player never finds the EVOLVE banner).
    if (team && _options.evolve)
        for (game::BtCaptureCube* bt : team->SlotButtons()) {
            const game::Monster* m = team->SlotMonster(bt->BtID);
            if (m && m->evolutions.nextEvolution.Get())
                if (engine::Button* b = SlotButton(bt->BtID)) {
                    PlanTap(b, true);
                    return;
                }
        }
    // A stronger kind went by for want of room, and the panel is full: the weakest goes (its red
    // X asks again; the second tap lets it go).
    if (team && !team->IsAnySlotEmpty() && team->slotCount() >= SLOTS_IN_SIGHT && _wanted > 0.f) {
        const int weakest = _releasing >= 0 ? _releasing : WeakestSlot();
        const game::Monster* m = weakest >= 0 ? team->SlotMonster(weakest) : nullptr;
        if (m && Strength(*m) < _wanted)
            for (game::BtCaptureCube* bt : team->SlotButtons())
                if (bt->BtID == weakest)
                    if (engine::Button* del = bt->bDel.Get(); del && del->isActiveAndEnabled()) {
                        spdlog::debug("autoplay: release slot {} ({})", weakest,
                                      _releasing >= 0 ? "confirm" : "arm");
                        _releasing = _releasing >= 0 ? -1 : weakest;
                        if (_releasing < 0) _wanted = 0.f;
                        PlanTap(del, true);
                        return;
                    }
        _wanted = 0.f;
        _releasing = -1;
    }
    if (engine::Button* accept = FindButton("bExchange")) {
        PlanTap(accept, true);
        return;
    }
    if (engine::Button* play = FindButton("bPlay")) PlanTap(play, true);
}

void Autoplay::PassOver() {
    _passOver = false;
    // Passed over: the next level is played from the team this one left.
    game::DataManager* data = MVBehaviour::DATAMANAGER.Get();
    game::Game* g = MVBehaviour::GAME.Get();
    if (!data || !g) {
        _done = true;
        return;
    }
    data->SetInt(game::DataManager::LEVEL, _current.level + 1);
    if (game::ResourcesManager* res = MVBehaviour::RESOURCESMANAGER.Get()) res->SetMapLast(nullptr);
    g->Reset();
}

void Autoplay::OnPlaying() {
    if (_scene.time().time - _playStart > _options.levelTimeout) {
        // Stuck: the level counts as lost, and the back button ends it.
        spdlog::warn("autoplay: level {} timed out after {:.0f} s of play; the game stood at {}",
                     _current.level, _options.levelTimeout, DumpState(_scene).dump());
        _current.seconds += _scene.time().time - _playStart;
        _playStart = _scene.time().time;
        if (engine::Button* back = FindButton("bBack")) PlanTap(back, true);
        ++_current.tries;
        if (_current.tries >= _options.tries) {
            _results.push_back(_current);
            _inLevel = false;
            GiveUp();
        }
        return;
    }
    Plan();
}

void Autoplay::LearnRefusal(const game::Monster& m, bool stadium) {
    // On a stadium one refusal says it for every monster of the trainer.
    if (!_refused.insert({stadium ? ANY_KIND : m.monsterId, stadium}).second) return;
    const double now = _scene.time().time;
    ++_current.refusals;
    spdlog::debug("autoplay {:.2f}: {} cannot be tamed: not tried again{}", now,
                  m.gameObject()->transform()->Path(), stadium ? " on a stadium" : "");
    int evolvedRefused = 0;
    if (!stadium && FormOf(m) > 0)
        for (const auto& [id, onStadium] : _refused) {
            const game::ResourcesManager* res = MVBehaviour::RESOURCESMANAGER.Get();
            const game::Monster* kind = res && id >= 0 ? res->GetMonster(id) : nullptr;
            if (!onStadium && kind && FormOf(*kind) > 0) ++evolvedRefused;
        }
    if (evolvedRefused >= EVOLVED_SEEN && _refused.insert({EVOLVED_KIND, false}).second)
        spdlog::debug("autoplay {:.2f}: later forms are not tamed", now);
}

void Autoplay::Plan() {
    game::Game* g = MVBehaviour::GAME.Get();
    game::Map* map = g ? g->map() : nullptr;
    game::Player* p = ThePlayer();
    game::MonsterInventory* team = Team();
    // The stadium's intro says it in words: nothing is tamed there.
    if (map && map->IsStadium() && ObjectShown(NO_CAPTURE_RULE)) _refused.insert({ANY_KIND, true});
    if (!map || !p || !team || !team->shown()) return;  // a cinematic holds the panel away
    const game::Player::States ps = p->state();
    if (ps != game::Player::States::Throw && ps != game::Player::States::Capture &&
        ps != game::Player::States::None)
        return;
    const double now = _scene.time().time;
    const bool stadium = map->IsStadium();

    // What the last laser showed: a cross over a kind means that kind is not tamed here.
    for (game::AMonster* a : map->MonstersOnCurrentStep())
        if (const auto* m = dynamic_cast<const game::Monster*>(a))
            if (const std::optional<Seen> s = _sight.As(IdOf(m->gameObject()), now, 0.);
                s && s->crossed)
                LearnRefusal(*m, stadium);

    // 1. An ally whose bar runs low comes back into its cube.
    for (const auto& ref : map->myMonsters()) {
        const game::Monster* ally = ref.Get();
        if (!ally || !ally->isAlive()) continue;
        const std::optional<Seen> s = _sight.As(IdOf(ally->gameObject()), now, 0.);
        if (!s || s->healthShare >= HURT) continue;
        if (engine::Button* b = SlotButton(team->SlotOfAlly(ally))) {
            PlanTap(b);
            return;
        }
    }

    game::Monster* enemy = NearestEnemy(false);
    if (!enemy) return;  // the step is clear: the jump to the next comes by itself
    auto* cube =
        p->character() ? dynamic_cast<game::CaptureCube*>(p->character()->throwable()) : nullptr;

    // The strongest-looking healthy team monster that is not out.
    int best = -1;
    float bestScore = 0.f;
    for (game::BtCaptureCube* bt : team->SlotButtons()) {
        const game::Monster* m = team->SlotMonster(bt->BtID);
        if (!m || bt->isMonsterKo() || map->IsMonsterOnMap(bt->BtID) || !SlotButton(bt->BtID))
            continue;
        if (best < 0 || Strength(*m) > bestScore) {
            best = bt->BtID;
            bestScore = Strength(*m);
        }
    }
    const bool loaded = ps == game::Player::States::Throw && cube && cube->pfMonsterToSpawn();

    // 2. A kind worth taming, when an ally holds the others off, or when it stands alone far
    // enough for the laser's time (a monster that has not moved yet may wake and come).
    int enemies = 0;
    for (game::AMonster* a : map->MonstersOnCurrentStep())
        if (const auto* m = dynamic_cast<const game::Monster*>(a);
            m && m->isEnemy() && m->isAlive())
            ++enemies;
    game::Monster* wild = NearestEnemy(true);
    if (wild) {
        // Room for the laser's time before an enemy can strike: the one to tame itself when it is
        // alone; among others, the nearest of them, with time left to send the tamed one out at
        // them after (the capture loads the cube with it).
        const glm::vec3 from = p->character()->transform()->position();
        game::Monster* threat = enemies > 1 ? NearestEnemy(false, wild) : wild;
        if (!threat) threat = wild;
        const float distance = glm::distance(from, threat->transform()->position());
        const float speed = std::max(_sight.GroundSpeed(IdOf(threat->gameObject())), ASSUMED_SPEED);
        const float after = enemies > 1 ? CAPTURE_FLIGHT + _options.reaction + THROW_SECONDS : 0.f;
        // With no free slot, a new one is unlocked first: one more move.
        bool freeSlot = false;
        for (game::BtCaptureCube* bt : team->SlotButtons())
            freeSlot = freeSlot || (bt->isUnlock() && !team->SlotMonster(bt->BtID));
        const bool held = ps == game::Player::States::Capture;
        const float unlock = held || freeSlot ? 0.f : _options.reaction;
        const bool roomFar =
            distance - p->rangeLose() > speed * (LaserSeconds(held) + after + unlock);
        const bool armed = best >= 0 || loaded;
        // A team monster already on the one to tame would knock it out before the laser's second:
        // the player sees whom each ally goes for.
        bool allyOnIt = false;
        for (const auto& ref : map->myMonsters())
            if (const game::Monster* ally = ref.Get();
                ally && ally->isAlive() && ally->aMonsterBehaviour() &&
                ally->aMonsterBehaviour()->target() == wild->transform())
                allyOnIt = true;
        // Tamed first while there is room, or once an ally holds the others off. A loaded cube
        // in the hand is thrown first, unless the one to tame stands alone with room to spare:
        // a player does not put a throw aside to chase a capture among several enemies.
        const bool covered = enemies > 1 && map->NbAlliesRemaining() > 0;
        const bool safe =
            !allyOnIt && (loaded ? enemies == 1 && roomFar : roomFar || !armed || covered);
        if (safe) {
            if (ps == game::Player::States::Capture) {
                PlanAim(wild->gameObject(), true);
                return;
            }
            // A free slot that is greyed for the moment (an item on its way) is waited for.
            bool freeSlot = false;
            for (game::BtCaptureCube* bt : team->SlotButtons())
                if (bt->isUnlock() && !team->SlotMonster(bt->BtID)) {
                    freeSlot = true;
                    if (engine::Button* b = SlotButton(bt->BtID)) {
                        PlanTap(b);
                        return;
                    }
                }
            if (freeSlot) return;
            // No free slot: a new one while the team fits the panel, else remembered for home.
            if (team->slotCount() < SLOTS_IN_SIGHT)
                if (engine::Button* unlock =
                        FindButton(game::MonsterInventory::UNLOCK_BUTTON_NAME)) {
                    PlanTap(unlock);
                    return;
                }
            if (const std::optional<Seen> s = _sight.As(IdOf(wild->gameObject()), now, 0.))
                _wanted = std::max(_wanted, static_cast<float>(s->healthShown) * (1 + s->form));
        }
    }

    // 3. The held monster, or the strongest one, thrown at the nearest enemy; at another one than
    // the monster to tame when there is one.
    if (loaded) {
        game::Monster* at = enemy;
        if (wild && wild == enemy && enemies > 1)
            if (game::Monster* other = NearestEnemy(false, wild)) at = other;
        PlanAim(at->gameObject(), false);
        return;
    }
    if (best >= 0) PlanTap(SlotButton(best));
}

void Autoplay::RecordEnd(bool won) {
    if (!_inLevel) return;
    ++_current.tries;
    _current.won = won;
    if (won && !_current.firstWonAt) _current.firstWonAt = _current.tries;
    const bool giveUp = !won && _current.tries >= _options.tries;
    if (!won && !giveUp) return;  // played again
    _current.captures = std::max(0, OccupiedSlots() - _slotsAtStart);
    if (const game::MonsterInventory* team = Team()) _current.teamAfter = team->TeamIds();
    _results.push_back(_current);
    _inLevel = false;
    const LevelResult& r = _results.back();
    _progress << "level " << r.level << " " << r.map << " " << r.kind << ": "
              << (r.won ? "won" : "lost") << " in " << r.tries << (r.tries == 1 ? " try" : " tries")
              << ", " << std::lround(r.seconds) << " s of play, " << r.captures
              << (r.captures == 1 ? " capture" : " captures") << std::endl;
    if (r.level >= _options.lastLevel)
        _done = true;
    else if (giveUp)
        GiveUp();
}

void Autoplay::GiveUp() {
    if (_options.goOn && _current.level < _options.lastLevel)
        _passOver = true;  // done once home is reached again
    else
        _done = true;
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
    std::snprintf(line, sizeof line, "%-5s %-10s %-8s %-6s %5s %8s %8s  %s\n", "level", "map",
                  "kind", "result", "tries", "seconds", "captures", "team after");
    out << line;
    for (const LevelResult& r : results) {
        std::string team = "[";
        for (size_t i = 0; i < r.teamAfter.size(); ++i) {
            if (i) team += ',';
            team += std::to_string(r.teamAfter[i]);
        }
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
                          {"teamAfter", r.teamAfter},
                          {"firstWonAt", r.firstWonAt},
                          {"lasers", r.lasers},
                          {"refusals", r.refusals}});
    return {{"levels", nlohmann::json::array({options.firstLevel, options.lastLevel})},
            {"profile", options.profile},
            {"reaction", std::round(options.reaction * 1000.) / 1000.},
            {"aimError", std::round(options.aimError * 1000.) / 1000.},
            {"tries", options.tries},
            {"seed", options.seed},
            {"results", levels}};
}

}  // namespace app
