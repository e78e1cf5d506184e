/*
 * Carries a held egg from incubation to the end of its hatching. UpdateEgg polls the stored state
 * each frame, refreshes the timer and the picture, and on reaching state 2 arms the button with
 * Hatch. A tap leads to DisplayEgglosion(true), which swaps the map for the stage, creates the Egg
 * and opens it; the burst calls back into Reset, and its delayed callback runs
 * DisplayEgglosion(false), which brings the home menu back. The state survives a restart, whereas
 * the timer, the button's listener and the wobble exist only in this run.
 */
#include "game/core/EggManager.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Egg.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/MenuHome.h"
#include "game/core/ResourcesManager.h"
#include "game/core/StagePivot.h"
#include "game/framework/Access.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace game {
namespace {

MonsterInventory* TeamPanel() {
    Player* player = MVBehaviour::PLAYER.Get();
    return player ? player->monsterInventory.Get() : nullptr;
}

}  // namespace

void EggManager::Fields(engine::FieldVisitor& v) {
    v("eggFill", eggFill);
    v("timerEgg", timerEgg);
    v("bEgg", bEgg);
    v("egg", egg);
    v("eggclosion", eggclosion);
    v("cameraPivot", cameraPivot);
}

void EggManager::Awake() {
    // The registry is filled by the base hook; this manager is found through Game.eggManager.
    MVBehaviour::Awake();
    _timer = Now();
    // Announced in an earlier run: announce it again in this one.
    if (state() == 3) StoreState(2);
}

float EggManager::Now() const {
    const engine::Scene* s = scene();
    // Unscaled time, so slowing or pausing the game's time scale does not hold up the incubation.
    return s ? static_cast<float>(s->time().unscaledTime) : 0.f;
}

int EggManager::state() const {
    const DataManager* data = DATAMANAGER.Get();
    return data ? data->GetIntIn(KEY, 0, 3, 0) : 0;
}

void EggManager::StoreState(int value) {
    if (DataManager* data = DATAMANAGER.Get()) data->SetInt(KEY, value);
}

float EggManager::timeLeft() const {
    return MAX_LIFE - (Now() - _timer);
}

Egg* EggManager::eggMonster() const {
    return _eggMonster.Get();
}

// Computes the resting place ahead of time, since the monster is turned towards it and must not
// depend on how far the camera has turned by then.
glm::vec3 EggManager::CameraRestPosition() const {
    const engine::Transform* pivot = cameraPivot.Get();
    if (!pivot) return transform()->position();
    const auto* camera = pivot->gameObject()->GetComponentInChildren<engine::VirtualCamera>(true);
    if (!camera) return pivot->position();
    // The camera's place round the pivot as it stands unturned, then the turn it stops at.
    const glm::vec3 unturned =
        glm::inverse(pivot->rotation()) * (camera->transform()->position() - pivot->position());
    // 360 * 2 / 5 = 144 degrees. This has to agree with Display, which starts the turn with
    // TURN_TIME and stops it after TURN_DURATION.
    const float degrees = access::ReduceMotion() ? 0.f : 360.f * TURN_DURATION / TURN_TIME;
    return pivot->position() + glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * unturned;
}

std::string EggManager::TimerText(float left) {
    // Written as a negated comparison so that a NaN also gives the empty text.
    if (!(left > 0.f)) return "";
    // Both parts are rounded down: 125.9 seconds gives 2 minutes and 5 seconds, shown as "2:05".
    const int minutes = static_cast<int>(std::floor(left / 60.f));
    const int seconds = static_cast<int>(std::floor(std::fmod(left, 60.f)));
    return std::to_string(minutes) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
}

void EggManager::Update() {
    UpdateEgg();
}

void EggManager::UpdateEgg() {
    // One store read a frame unless the state is written in between: a read is a query.
    int value = state();
    if (value == 1 && Now() - _timer > MAX_LIFE) {
        StoreState(2);
        // Reading the new state back lets the same frame go on to the announcement below, so an
        // egg can pass from 1 to 3 in one update.
        value = state();
    }
    if (engine::Text* t = timerEgg.Get()) t->text = TimerText(timeLeft());

    // Emptied first because state 3 returns before the fill is computed: an announced egg shows no
    // fill.
    if (engine::Image* fill = eggFill.Get()) fill->SetFillAmount(0.f);
    // The egg stays stored until its monster is (see Egg::Explode): no button during the stage.
    if (engine::Button* b = bEgg.Get()) b->gameObject()->SetActive(value > 0 && !shown());
    if (value == 3) return;
    // The fill drains as time passes: after 75 of the 300 seconds it is 1 - 0.25 = 0.75.
    if (engine::Image* fill = eggFill.Get())
        fill->SetFillAmount(1.f - std::min(1.f, (Now() - _timer) / MAX_LIFE));
    if (value != 2) return;
    // Storing 3 makes the following frames return early, so the wobble and the listener are set up
    // once. It is also why Awake turns a stored 3 back into 2: from 3 this part is not reached,
    // and a new run's button would have no listener.
    StoreState(3);
    if (engine::Image* picture = egg.Get())
        engine::Tweens::RotateLocal(picture->transform(), glm::vec3(0.f, 0.f, WOBBLE_ANGLE),
                                    WOBBLE_TIME)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    if (engine::Button* b = bEgg.Get()) {
        // Cleared first, so that announcing another egg does not stack a second Hatch on the
        // button.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, [this] { Hatch(); });
    }
}

void EggManager::Hatch() {
    const Game* g = GAME.Get();
    // Returns before the button is touched, so a tap outside the home state leaves it armed for a
    // later one.
    if (!g || g->state() != Game::States::Home || shown()) return;
    if (engine::Button* b = bEgg.Get()) {
        b->gameObject()->SetActive(false);
        b->onClick.RemoveAllListeners();
    }
    DisplayEgglosion(true);
}

void EggManager::DisplayEgglosion(bool mode) {
    // shown() reads this object's active state, so from here on UpdateEgg keeps the egg button
    // hidden until the stage closes.
    if (engine::GameObject* stage = eggclosion.Get()) stage->SetActive(mode);
    Game* g = GAME.Get();
    if (Map* map = g ? g->map() : nullptr) map->gameObject()->SetActive(!mode);
    if (!mode) {
        Hide();
        return;
    }
    Display();
    ResourcesManager* res = RESOURCESMANAGER.Get();
    const engine::GameObject* pf = res ? res->GetPrefab(EGG_PREFAB) : nullptr;
    engine::GameObject* made = pf ? engine::Instantiate(pf, transform()->position(),
                                                        glm::quat(1.f, 0.f, 0.f, 0.f), transform())
                                  : nullptr;
    Egg* hatching = made ? made->GetComponent<Egg>() : nullptr;
    if (!pf) spdlog::error("hatching: the catalogue has no \"{}\" template", EGG_PREFAB);
    if (made && !hatching) {
        spdlog::error("hatching: the catalogue's \"{}\" has no Egg component", EGG_PREFAB);
        // The instance is of no use without an Egg; hatching stays null and the branch below
        // resets the stage.
        scene()->Destroy(made);
    }
    // Recorded before Open, which bursts the egg at once when it has no animator.
    _eggMonster = engine::Ref<Egg>(hatching);
    if (hatching)
        hatching->Open();
    else
        Reset();  // nothing to hatch: the stage closes again
}

void EggManager::Display() {
    if (Game* g = GAME.Get()) g->HideAllMenus();
    if (MonsterInventory* panel = TeamPanel()) panel->Hide();
    engine::Transform* pivot = cameraPivot.Get();
    if (!pivot) return;
    TurnStagePivot(pivot, TURN_TIME);
    const engine::Ref<engine::Transform> turning(pivot);
    // Killing the tween leaves the pivot where it has got to, which is the angle
    // CameraRestPosition counts on. The pivot is held by reference because it may be gone by then.
    InvokeCallback(TURN_DURATION, [turning] {
        if (engine::Transform* t = turning.Get()) engine::Tweens::Kill(t);
    });
}

// Leaves the manager's own object active, since Update must go on counting; the stage object is
// switched off by DisplayEgglosion.
void EggManager::Hide() {
    if (engine::Transform* pivot = cameraPivot.Get()) engine::Tweens::Kill(pivot);
    Game* g = GAME.Get();
    if (MenuHome* home = g ? g->menuHome.Get() : nullptr) home->Display();
    if (MonsterInventory* panel = TeamPanel()) panel->Display();
}

bool EggManager::shown() const {
    const engine::GameObject* stage = eggclosion.Get();
    return stage && stage->activeInHierarchy();
}

void EggManager::Reset() {
    if (engine::Image* picture = egg.Get()) {
        engine::Tweens::Kill(picture->transform(), true);
        // The wobble can be stopped at any point of its swing, so the resting angle is set
        // explicitly.
        picture->transform()->SetLocalEulerAngles(glm::vec3(0.f, 0.f, REST_ANGLE));
    }
    // A state of 1 stored later then has its time counted from here, not from launch.
    _timer = Now();
    StoreState(0);
    InvokeCallback(STAGE_TIME, [this] { DisplayEgglosion(false); });
}

}  // namespace game
