/*
 * Runs one evolution as a sequence driven by a press: open the stage, wait for the cube, evolve
 * while the finger is down, celebrate, close. DisplayEvolution creates the monster, clears the
 * state of the previous run and asks the character for a cube, which a callback stores in _cube.
 * The press callbacks start or cancel Monster::Evolve and set _pressing, which makes LateUpdate
 * re-aim the character. OnEvolutionComplete ends the press and schedules the attack and the
 * teardown, and DisplayEvolutionStage(false) then undoes what opening did. Other objects are held
 * by Ref and fetched again at use, so a step whose target has gone is skipped.
 */
#include "game/core/EvolutionManager.h"

#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/GestureSystem.h"
#include "engine/input/LongPressGestureRecognizer.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/core/Cam.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/MenuHome.h"
#include "game/core/ResourcesManager.h"
#include "game/core/StagePivot.h"
#include "game/core/TutoEvolution.h"
#include "game/framework/Sfx.h"
#include "game/monsters/Monster.h"
#include "game/player/CapturePipe.h"
#include "game/player/Character.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace game {
namespace {

Character* TheCharacter() {
    Player* player = MVBehaviour::PLAYER.Get();
    return player ? player->character() : nullptr;
}

MonsterInventory* TeamPanel() {
    Player* player = MVBehaviour::PLAYER.Get();
    return player ? player->monsterInventory.Get() : nullptr;
}

// The animator is optional: without one the capture still starts and ends, only the pose is
// missing.
void SetCapturing(bool capturing) {
    Character* c = TheCharacter();
    if (!c) return;
    if (engine::Animator* a = c->animator()) a->SetBool("capturing", capturing);
    if (capturing)
        c->StartCapture();
    else
        c->EndCapture();
}

}  // namespace

void EvolutionManager::Fields(engine::FieldVisitor& v) {
    v("cameraPivot", cameraPivot);
    v("tCharacter", tCharacter);
    v("fxEvolution", fxEvolution);
    v("tutoEvolution", tutoEvolution);
}

// The recognizer is registered with the scene's gesture system and the camera turn is a tween on
// another object, so both are withdrawn here before the base class finishes the teardown.
void EvolutionManager::OnDestroyNotQuitting() {
    RemoveLongPress();
    if (engine::Transform* pivot = cameraPivot.Get()) engine::Tweens::Kill(pivot);
    MVBehaviour::OnDestroyNotQuitting();
}

Monster* EvolutionManager::evolvingMonster() const {
    return _evolvingMonster.Get();
}

// _newForm is filled only by OnEvolutionComplete, so while the next form is still growing this
// returns the old one. LaserTarget looks at the children instead, to catch both.
Monster* EvolutionManager::shownMonster() const {
    if (Monster* grown = _newForm.Get()) return grown;
    return _evolvingMonster.Get();
}

// Completion is tested first because _evolving stays true after a successful evolution. The
// monster's own flag counts as well as the screen's, and the result remains 2 after closing, until
// DisplayEvolution clears the state.
int EvolutionManager::phase() const {
    const Monster* m = _evolvingMonster.Get();
    if (_isEvolutionComplete || (m && m->evolutions.isEvolutionComplete)) return 2;
    return _evolving ? 1 : 0;
}

CaptureCube* EvolutionManager::cube() const {
    return _cube.Get();
}

// An unknown id returns before the stage is touched, so the screen the player came from stays as
// it was.
void EvolutionManager::DisplayEvolution(int idMonster, int /*indexInventory*/) {
    ResourcesManager* res = RESOURCESMANAGER.Get();
    Monster* pf = res ? res->GetMonster(idMonster) : nullptr;
    if (!pf) {
        spdlog::error("evolution: the catalogue has no monster {}", idMonster);
        return;
    }
    DisplayEvolutionStage(true);

    Monster* shown = engine::Instantiate(pf, transform());
    _evolvingMonster = engine::Ref<Monster>(shown);
    if (shown) {
        shown->SetIdle();
        // Placed before FaceEachOther, which works out the direction from the monster's world
        // position.
        shown->transform()->localPosition = glm::vec3(0.f);
        FaceEachOther(*shown);
    }
    PlaySfx("Monster" + std::to_string(idMonster));
    // Closing leaves _isEvolutionComplete and _evolving set, so they are cleared on opening.
    // Without this, OnPressBegan would ignore the presses of a second evolution.
    _isEvolutionComplete = false;
    _pressing = false;
    _evolving = false;
    _newForm.Reset();
    // Emptied before ChangeItem, whose callback fills it. Until then OnPressBegan finds no cube
    // and drops the press.
    _cube.Reset();

    Character* character = TheCharacter();
    if (!character) return;
    // The callback keeps a Ref rather than a bare pointer, so an item that arrives after the
    // screen is gone is ignored.
    const engine::Ref<EvolutionManager> self(this);
    character->ChangeItem(character->pfCaptureCube.Get(), [self](AThrowable* item) {
        EvolutionManager* screen = self.Get();
        auto* pipe = dynamic_cast<CapturePipe*>(item);
        if (!screen || !pipe) return;
        screen->_cube = engine::Ref<CaptureCube>(pipe);
        pipe->SetBottomMat(pipe->evolutionMat);
        // LateUpdate aims only during a press, so this first aim sets the pose the character waits
        // in.
        screen->AimCube();
    });
}

// Turns both about the vertical only, by dropping the height difference. With the stand at (0, 0,
// -3) and the monster at the origin, across is (0, 0, -3): the monster looks along -z and the
// stand along +z.
void EvolutionManager::FaceEachOther(Monster& monster) {
    engine::Transform* stand = tCharacter.Get();
    if (!stand) return;
    glm::vec3 across = stand->position() - monster.transform()->position();
    across.y = 0.f;
    // Normalizing a zero vector would give NaN rotations. The limit is on the squared length, so
    // it means a distance under 0.001.
    if (glm::dot(across, across) < 1e-6f) return;
    monster.transform()->SetRotation(glm::quatLookAtLH(glm::normalize(across), {0, 1, 0}));
    stand->SetRotation(glm::quatLookAtLH(-glm::normalize(across), {0, 1, 0}));
}

// With no active monster among the children, the result is the screen's own position. If the
// shrinking form's middle is at 0.4 and the growing one's at 0.45, the second is chosen.
glm::vec3 EvolutionManager::LaserTarget() const {
    // Both forms stand on the same spot while the next one grows from nothing: the higher middle
    // is the larger body, and the aim passes from one to the other without a jump.
    glm::vec3 target = transform()->position();
    // Starting from minus infinity lets the first form count even when its middle lies below zero.
    float highest = -std::numeric_limits<float>::infinity();
    for (engine::Transform* child : transform()->children()) {
        const auto* form = child->gameObject()->GetComponent<Monster>();
        if (!form || !child->gameObject()->activeInHierarchy()) continue;
        glm::vec3 middle = child->position();
        if (const auto* body = form->GetComponent<engine::Collider>())
            middle = child->TransformPoint(body->center);
        if (middle.y > highest) {
            highest = middle.y;
            target = middle;
        }
    }
    return target;
}

void EvolutionManager::LateUpdate() {
    if (!_pressing) return;
    AimCube();
}

// Needs the stand, the cube and the monster; if one is absent the pose is left alone. After a
// release the last pose stays, since nothing here turns the stand back.
void EvolutionManager::AimCube() {
    engine::Transform* stand = tCharacter.Get();
    const CaptureCube* held = _cube.Get();
    if (!stand || !held || !_evolvingMonster) return;
    // The laser leaves the cube along its up axis; the character leans and turns, as it does
    // when aiming in play, until that axis meets the middle of the monster's body, whatever the
    // monster's height. The hand is off the character's axis, so a few passes settle it.
    const glm::vec3 target = LaserTarget();
    // Yaw is measured from +z towards +x, and pitch is positive downwards to match a positive turn
    // about x. For example, (1, 0, 0) gives a yaw of 90 degrees, and (0, -1, 1) a pitch of 45.
    const auto yawPitch = [](const glm::vec3& d) {
        return glm::vec2(std::atan2(d.x, d.z), std::atan2(-d.y, std::hypot(d.x, d.z)));
    };
    glm::vec2 turn = yawPitch(stand->forward());
    for (int pass = 0; pass < 4; ++pass) {
        // Read again in each pass, because the rotation just set has moved the hand and the cube
        // with it.
        const glm::vec3 from = held->transform()->position();
        // At this distance the direction to the target has no meaning and normalizing it could
        // fail.
        if (glm::distance(target, from) < 1e-3f) return;
        // Adds the error between the wanted beam and the actual one: wanted yaw 30, beam at 10, so
        // the stand turns 20 more. A difference that wraps, such as 350 for -10, gives the same
        // rotation.
        turn += yawPitch(glm::normalize(target - from)) - yawPitch(held->transform()->up());
        // Pitch is applied first and yaw about the vertical after it, so the character leans
        // without rolling sideways.
        stand->SetRotation(glm::angleAxis(turn.x, glm::vec3(0, 1, 0)) *
                           glm::angleAxis(turn.y, glm::vec3(1, 0, 0)));
    }
}

// Opening and closing mirror each other: the map and the level camera are active exactly when the
// stage is not, and the character is lent to the stage and then returned to the player.
void EvolutionManager::DisplayEvolutionStage(bool enable) {
    if (Game* game = GAME.Get(); game && game->map()) game->map()->gameObject()->SetActive(!enable);
    Cam* cam = CAM.Get();
    if (engine::VirtualCamera* level = cam ? cam->mvCamera.Get() : nullptr)
        level->gameObject()->SetActive(!enable);

    Character* character = TheCharacter();
    if (enable) {
        Display();
        if (character) character->transform()->SetParent(tCharacter.Get(), false);
        InitLongPress();
    } else {
        Hide();
        if (Player* player = PLAYER.Get(); character && player)
            character->transform()->SetParent(player->transform(), false);
        RemoveLongPress();
    }
    // Both moves keep the local values, so position and rotation are zeroed to stand the character
    // exactly on its new parent.
    if (character) {
        character->transform()->localPosition = glm::vec3(0.f);
        character->transform()->localRotation = glm::quat(1.f, 0.f, 0.f, 0.f);
    }
    // Back home with a cube in the hand, as after every level (the stage's cube is gone). The
    // character is off the closed stage by now, so its item change is not cut short.
    const Game* g = GAME.Get();
    if (MonsterInventory* panel = TeamPanel();
        panel && !enable && g && g->state() == Game::States::Home)
        panel->SelectFirstButtonAvailable();
}

void EvolutionManager::Display() {
    // HideAllMenus does not include this screen, so it clears the others without closing the
    // stage.
    if (Game* g = GAME.Get()) g->HideAllMenus();
    if (TutoEvolution* hint = tutoEvolution.Get()) hint->Display();
    if (MonsterInventory* panel = TeamPanel()) panel->Hide();
    AMenu::Display();
    // The turn runs until it is killed by its pivot, in Hide or on destruction.
    TurnStagePivot(cameraPivot.Get(), TURN_TIME);
}

void EvolutionManager::Hide() {
    AMenu::Hide();
    if (TutoEvolution* hint = tutoEvolution.Get()) hint->Hide();
    if (engine::Transform* pivot = cameraPivot.Get()) engine::Tweens::Kill(pivot);
    Game* g = GAME.Get();
    // Home is displayed directly, because Game::SetState(Home) does nothing when the game is
    // already in that state.
    if (MenuHome* home = g ? g->menuHome.Get() : nullptr) home->Display();
    if (MonsterInventory* panel = TeamPanel()) panel->Display();
}

void EvolutionManager::InitLongPress() {
    // Drops an earlier recognizer first, so opening twice does not make one touch count as two
    // presses.
    RemoveLongPress();
    auto press = std::make_shared<engine::LongPressGestureRecognizer>();
    // With no minimum duration the press begins without a hold, so the laser answers the touch at
    // once.
    press->minimumDuration = 0.f;
    press->threshold = 1.f;
    press->allowSimultaneous = true;
    const engine::Ref<EvolutionManager> self(this);
    press->stateUpdated = [self](engine::AGestureRecognizer& g) {
        EvolutionManager* screen = self.Get();
        if (!screen) return;
        if (g.state() == engine::GestureState::Began)
            screen->OnPressBegan();
        else if (g.state() == engine::GestureState::Ended)
            screen->OnPressEnded();
    };
    _longPress = press;
    engine::GestureSystem::Of(*scene()).Add(_longPress);
}

// Can be called repeatedly: once the pointer is empty it does nothing. The gesture system is told
// before the reset, while the pointer it has to match is still held.
void EvolutionManager::RemoveLongPress() {
    if (!_longPress) return;
    if (engine::Scene* s = scene()) engine::GestureSystem::Of(*s).Remove(_longPress.get());
    _longPress.reset();
}

void EvolutionManager::OnPressBegan() {
    // Without the cube in the hand there is no laser to shine: the press is not followed.
    if (_isEvolutionComplete || !_cube) return;
    _pressing = true;
    if (TutoEvolution* hint = tutoEvolution.Get()) hint->Hide();
    SetCapturing(true);
    StartEvolve();
}

void EvolutionManager::OnPressEnded() {
    // OnEvolutionComplete may already have cleared the flag and ended the capture; lifting the
    // finger afterwards then changes nothing.
    if (!_pressing) return;
    _pressing = false;
    SetCapturing(false);
    StopEvolve();
}

void EvolutionManager::StartEvolve() {
    ShowEvolutionFx(true);
    if (CaptureCube* c = _cube.Get()) c->ChangeLaserColor(c->evolutionMat.color);
    if (Monster* m = _evolvingMonster.Get()) {
        // Set only when there is a next form, so phase() stays 0 for a monster that cannot evolve.
        // A new press during a running evolution keeps it true.
        _evolving = _evolving || m->evolutions.nextEvolution.Get() != nullptr;
        const engine::Ref<EvolutionManager> self(this);
        m->Evolve(
            [self](Monster* grown) {
                if (EvolutionManager* screen = self.Get()) screen->OnEvolutionComplete(grown);
            },
            Monster::Evolution::EVOLUTION_TIME);
    }
}

void EvolutionManager::StopEvolve() {
    Monster* m = _evolvingMonster.Get();
    // When the cancel is refused, the evolution is past the point of return: _evolving and the
    // effect stay on until OnEvolutionComplete stops the effect.
    if (m && m->CancelEvolution()) {
        _evolving = false;
        ShowEvolutionFx(false);
    }
    // A monster without a next form never evolves: the press only lit the stage.
    if (m && !m->evolutions.nextEvolution.Get()) ShowEvolutionFx(false);
}

// Checks the emitter first, so a repeated press neither restarts a running effect nor stops an
// idle one.
void EvolutionManager::ShowEvolutionFx(bool enable) {
    engine::ParticleSystem* fx = fxEvolution.Get();
    if (!fx) return;
    if (enable && !fx->isEmitting()) fx->Play(true);
    if (!enable && fx->isEmitting()) fx->Stop(true);
}

void EvolutionManager::OnEvolutionComplete(Monster* grown) {
    _isEvolutionComplete = true;
    // Ends the press on the finger's behalf: LateUpdate stops aiming, and the later lift is
    // ignored.
    _pressing = false;
    _newForm = engine::Ref<Monster>(grown);
    SetCapturing(false);
    ShowEvolutionFx(false);
    PlaySfx("EvolutionSuccess", 1.f);
    // The form may be destroyed during the wait, so the delayed steps check this Ref before using
    // it.
    const engine::Ref<Monster> form(grown);
    InvokeCallback(DELAY, [this, form] {
        Monster* m = form.Get();
        if (!m) return;
        m->Attack();
        PlaySfx("Monster" + std::to_string(m->monsterId));
    });
    // Both delays count from completion, not from each other: the attack comes at 2 s and the
    // close at 2 x 2 = 4 s.
    InvokeCallback(2.f * DELAY, [this, form] {
        if (CaptureCube* c = _cube.Get()) scene()->Destroy(c->gameObject());
        _cube.Reset();
        if (Monster* m = form.Get()) scene()->Destroy(m->gameObject());
        _evolvingMonster.Reset();
        _newForm.Reset();
        DisplayEvolutionStage(false);
    });
}

}  // namespace game
