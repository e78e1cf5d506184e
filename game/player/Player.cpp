/*
 * Turns the pan gesture into turning, throwing and capturing, by a state worked out again in each
 * frame from what the character holds. Update first refreshes that state and then keeps a locked
 * laser on its monster; OnPan, called by the gesture system, acts on whatever state the last
 * update or SetState left. The lock, the state and the fields of the current touch are shared by
 * both paths. Ending a capture goes through EndCapture, which drops the lock along with the laser
 * and the poses. Start hooks up the gesture and the game's state changes, and OnDestroyNotQuitting
 * has to unhook both.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/GestureSystem.h"
#include "engine/input/PanGestureRecognizer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Services.h"
#include "game/core/Cam.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/framework/Access.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/framework/VibrationManager.h"
#include "game/monsters/CaptureVolume.h"
#include "game/monsters/Monster.h"
#include "game/player/CaptureCube.h"
#include "game/player/Character.h"
#include "game/player/MonsterInventory.h"

namespace game {

void Player::Fields(engine::FieldVisitor& v) {
    v("characterPrefab", characterPrefab);
    v("monsterInventory", monsterInventory);
}

Character* Player::character() const {
    return _character.Get();
}

void Player::Start() {
    // A character that InitCharacter made before Start is kept; the children are searched only
    // when there is none.
    if (!_character) _character = engine::Ref<Character>(GetComponentInChildren<Character>(true));
    _pan = std::make_shared<engine::PanGestureRecognizer>();
    _pan->threshold = 0.f;
    // The callback keeps a Ref and looks it up at each call, so an event that comes after the
    // player is gone does nothing.
    const engine::Ref<Player> self(this);
    _pan->stateUpdated = [self](engine::AGestureRecognizer& pan) {
        if (Player* p = self.Get()) p->OnPan(pan);
    };
    engine::GestureSystem& gestures = engine::GestureSystem::Of(*scene());
    gestures.Add(_pan);
    gestures.showTouches = false;
    if (Game* game = GAME.Get())
        game->onStateChange().AddListener(this, [this](Game::States s) { OnGameStateChanged(s); });
}

void Player::OnDestroyNotQuitting() {
    if (Game* game = GAME.Get()) game->onStateChange().RemoveListeners(this);
    if (_pan) engine::GestureSystem::Of(*scene()).Remove(_pan.get());
    MVBehaviour::OnDestroyNotQuitting();
}

void Player::Update() {
    // The state comes first because FollowLockedTarget ends the laser once the state is no longer
    // Capture; the other way round it would react a frame late.
    UpdatePlayerState();
    FollowLockedTarget();
}

int Player::TeamSize() const {
    const MonsterInventory* inventory = monsterInventory.Get();
    return inventory ? inventory->slotCount() : MonsterInventory::NB_MAX_MONSTERS;
}

float Player::ClampAngle(float angle, float from, float to) {
    // With the limits -40 and 40: -10 becomes 350 and stays, -50 becomes 310 and is raised to 320,
    // 50 is lowered to 40. Only one turn is added and each half tests one limit, so the angle must
    // lie within one turn and `from` must be negative.
    if (angle < 0.f) angle += 360.f;
    if (angle > 180.f) return std::max(angle, from + 360.f);
    return std::min(angle, to);
}

void Player::Press() {
    Character* c = character();
    engine::Animator* a = c ? c->animator() : nullptr;
    if (_state == States::Capture) {
        if (a) a->SetBool("capturing", true);
        if (c) c->StartCapture();
    } else if (_state == States::Throw) {
        if (a) a->SetBool("aim", true);
    }
}

void Player::OnGameStateChanged(Game::States newState) {
    // The pan is not followed outside play, so lifting the finger could not end it there.
    if (newState != Game::States::Playing) EndCapture();
}

void Player::OnPan(const engine::AGestureRecognizer& pan) {
    Game* game = GAME.Get();
    // Events outside play are dropped, even the lifting of the finger, so a touch can leave its
    // fields behind; Began sets them all anew.
    if (!game || game->state() != Game::States::Playing) return;
    Character* c = character();
    engine::Animator* a = c ? c->animator() : nullptr;
    switch (pan.state()) {
        case engine::GestureState::Began:
            // With the team panel away (a stadium's intro and closing shot) there is nothing to
            // throw: the whole touch is ignored, until the finger is lifted.
            _touchIgnored = TeamPanelHidden();
            // Read once per touch, so changing the option with the finger down does not alter how
            // this touch ends.
            _holdFreeTouch = access::HoldFreeCapture();
            _touchDownAt = time().unscaledTime;
            _touchStart = pan.focus();
            _touchTravel = 0.f;
            // Hold-free, the empty cube waits for a tap instead of firing at the touch.
            if (!_touchIgnored && !(_holdFreeTouch && _state == States::Capture)) Press();
            break;
        case engine::GestureState::Executing: {
            // The farthest distance counts, not the last one: a finger that goes 80 pixels out and
            // returns is no tap on a screen 2688 high.
            _touchTravel = std::max(_touchTravel, glm::length(pan.focus() - _touchStart));
            // A locked laser holds the aim on its monster.
            if (!c || _touchIgnored || _lockedTarget) break;
            glm::vec3 e = c->transform()->localEulerAngles();
            const float h = static_cast<float>(engine::Services::ScreenHeight());
            // A swipe over the same share of the screen turns by the same angle: 0.1 degree a
            // pixel at 2688 pixels high, 0.2 at 1344. An unknown height of 0 gives no turn instead
            // of a division by zero.
            const float scale = h > 0.f ? DEGREES_PER_PIXEL / (h / 2688.f) : 0.f;
            e += glm::vec3(-pan.deltaY(), pan.deltaX(), 0.f) * scale;
            e.x = ClampAngle(e.x, -PITCH_LIMIT, PITCH_LIMIT);
            c->transform()->SetLocalEulerAngles(e);
            break;
        }
        case engine::GestureState::Ended:
            if (_touchIgnored) {
                _touchIgnored = false;
            } else if (pan.cancelled()) {
                // The finger was taken away, not lifted (the window lost focus): nothing is
                // thrown or caught; the aim is dropped and the item stays in the hand.
                if (_state == States::Capture) EndCapture();
                if (_state == States::Throw && a) a->SetBool("aim", false);
            } else if (_holdFreeTouch && _state == States::Capture) {
                // The travel limit shrinks with the screen: 60 pixels at 2688 high, 30 at 1344.
                const float h = static_cast<float>(engine::Services::ScreenHeight());
                const float travel = h > 0.f ? TAP_TRAVEL * h / 2688.f : TAP_TRAVEL;
                if (time().unscaledTime - _touchDownAt <= TAP_SECONDS && _touchTravel < travel)
                    HoldFreeTap(pan.focus());
            } else if (_state == States::Capture) {
                EndCapture();
            } else if (_state == States::Throw) {
                if (a) {
                    a->SetBool("aim", false);
                    a->SetTrigger("launch");
                }
                // NextState keeps ThrowItem until SetState changes it, and neither Press nor Ended
                // acts on it, so one item is not launched twice.
                _state = States::ThrowItem;
            }
            break;
        default:
            break;
    }
}

void Player::UpdatePlayerState() {
    _state = NextState();
    // An item has just reached the hand: a finger already down acts as if it had just touched,
    // instead of waiting to be lifted and pressed again.
    const bool arrived =
        _state != _updatedState && (_state == States::Capture || _state == States::Throw);
    // Stored only after the comparison above. `_state` itself would not do for that comparison,
    // since OnPan and SetState change it between updates.
    _updatedState = _state;
    Game* game = GAME.Get();
    if (arrived && _pan && _pan->active() && !_touchIgnored &&
        !(_holdFreeTouch && _state == States::Capture) && game &&
        game->state() == Game::States::Playing)
        Press();
}

bool Player::TeamPanelHidden() const {
    const MonsterInventory* inventory = monsterInventory.Get();
    return inventory && !inventory->gameObject()->activeInHierarchy();
}

Player::States Player::NextState() const {
    const Character* c = character();
    AThrowable* t = c ? c->throwable() : nullptr;
    // These two states outlast an empty hand, so they are tested before the missing item turns the
    // state into None.
    if (_state == States::ChangingItem && !t) return _state;
    if (_state == States::ThrowItem) return _state;
    if (!t) return States::None;
    auto* cube = dynamic_cast<CaptureCube*>(t);
    const MonsterInventory* inventory = monsterInventory.Get();
    // A cube tied to an empty slot captures; one whose slot holds a monster is thrown, except on a
    // safari, where it leaves the state at None and a touch can only turn the character.
    if (cube && cube->cubeId() != -1 && inventory && !inventory->SlotMonster(cube->cubeId()))
        return States::Capture;
    Game* game = GAME.Get();
    const Map* map = game ? game->map() : nullptr;
    if (cube && map && map->IsSafari()) return States::None;
    return States::Throw;
}

void Player::Reset() {
    InitCharacter();
    if (MonsterInventory* inventory = monsterInventory.Get()) {
        inventory->Display();
        inventory->ResetPanel();
    }
}

void Player::InitCharacter() {
    // The old character goes at once, before the new one is made, so the two never stand under the
    // player together. Without a prefab there is none afterwards, which callers of character()
    // must allow for.
    if (Character* old = _character.Get()) scene()->DestroyImmediate(old->gameObject());
    _character.Reset();
    if (Character* prefab = characterPrefab.Get())
        _character = engine::Ref<Character>(engine::Instantiate(
            prefab, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), transform()));
    if (Cam* cam = CAM.Get()) cam->ResetCam();
}

Monster* Player::lockedTarget() const {
    return _lockedTarget.Get();
}

void Player::HoldFreeTap(glm::vec2 at) {
    if (_lockedTarget) {
        EndCapture();
        return;
    }
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(at);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit)) return;
    Monster* monster = MonsterHit(hit);
    if (!monster || !monster->isEnemy()) return;
    _lockedTarget = engine::Ref<Monster>(monster);
    // Turns the character before the laser starts. This call may itself drop the lock, for
    // instance on an inactive monster, hence the second test before Press.
    FollowLockedTarget();
    if (_lockedTarget) Press();
}

void Player::FollowLockedTarget() {
    Monster* target = _lockedTarget.Get();
    if (!target) return;
    Character* c = character();
    Game* game = GAME.Get();
    if (!c || _state != States::Capture || !target->gameObject()->activeInHierarchy() ||
        !target->isEnemy() || !game || game->state() != Game::States::Playing) {
        EndCapture();
        return;
    }
    // The aim goes to the centre of the collider, given in its local space, or to the monster's
    // origin when it has no collider.
    glm::vec3 point = target->transform()->position();
    if (const auto* collider = target->GetComponent<engine::Collider>())
        point = collider->transform()->TransformPoint(collider->center);
    // Only the pitch is limited: a monster higher than 40 degrees stays locked while the laser
    // points below it.
    const glm::vec3 e = c->AnglesToAim(point);
    c->transform()->SetLocalEulerAngles(
        glm::vec3(ClampAngle(e.x, -PITCH_LIMIT, PITCH_LIMIT), e.y, 0.f));
}

void Player::EndCapture() {
    // Dropped before the character is looked up, so no lock survives when there is no character.
    _lockedTarget.Reset();
    Character* c = character();
    if (!c) return;
    if (engine::Animator* a = c->animator()) {
        a->SetBool("capturing", false);
        a->SetBool("aim", false);
    }
    c->EndCapture();
}

void Player::Lose() {
    Game* game = GAME.Get();
    if (!game || game->state() == Game::States::Win) return;
    MVManager* mv = MVMANAGER.Get();
    if (mv && mv->vibrationManager) mv->vibrationManager->HeavyImpact(0.03f, "");
    if (Character* c = character())
        if (engine::Animator* a = c->animator()) a->SetTrigger("lose");
    game->SetState(Game::States::Lose);
    if (mv && mv->soundManager) mv->soundManager->PlayEffect("Lose", 1.f);
}

const char* ToString(Player::States state) {
    switch (state) {
        case Player::States::None:
            return "None";
        case Player::States::ChangingItem:
            return "ChangingItem";
        case Player::States::Throw:
            return "Throw";
        case Player::States::ThrowItem:
            return "ThrowItem";
        case Player::States::Capture:
            return "Capture";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "None";
}

}  // namespace game
