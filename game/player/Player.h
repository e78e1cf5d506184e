// Player: the trainer the person plays, reached through the registry entry PLAYER. It owns the
// character (re-created with every new map), the team panel `monsterInventory` and the player
// state, which decides what a one-finger drag does: the drag turns the character (and sweeps
// the capture laser), lifting the finger throws the held item or ends a capture attempt. A
// finger already down when an item reaches the hand counts as a fresh touch, and the laser never
// outlives play. A touch that begins while the team panel is hidden does nothing. An enemy that
// hits the player from within `rangeLose` loses the level.
//
// With hold-free capture chosen (access::HoldFreeCapture), the empty cube does not fire while
// the finger is down: a tap (down and up within TAP_SECONDS, moving less than TAP_TRAVEL) on an
// enemy monster starts the laser on it and keeps it there, the character turning to follow the
// monster, until the capture second is over, the monster is gone, or a second tap stops it. A
// drag still turns the character, unless the laser is locked on a monster.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/core/Ref.h"
#include "game/core/Game.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class AGestureRecognizer;
class PanGestureRecognizer;
}  // namespace engine

namespace game {

class Character;
class Monster;
class MonsterInventory;

class Player : public MVBehaviour {
public:
    enum class States : int32_t {
        None = 0,
        ChangingItem = 1,
        Throw = 2,
        ThrowItem = 3,
        Capture = 4
    };

    static constexpr float PITCH_LIMIT = 40.f;        // degrees up or down
    static constexpr float DEGREES_PER_PIXEL = 0.1f;  // on a screen 2688 pixels high
    // A hold-free tap: at most this long (real seconds) and this far (pixels on a screen 2688
    // pixels high) from where the finger went down.
    static constexpr double TAP_SECONDS = 0.35;
    static constexpr float TAP_TRAVEL = 60.f;

    engine::AssetRef<Character> characterPrefab;
    engine::Ref<MonsterInventory> monsterInventory;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnDestroyNotQuitting() override;

    Character* character() const;
    States state() const { return _state; }
    void SetState(States s) { _state = s; }
    float rangeLose() const { return _rangeLose; }
    // Team slots (the map keeps one ally entry per slot).
    int TeamSize() const;

    // A fresh character and an empty hand, the team panel shown and reset, for a new map.
    void Reset();
    void InitCharacter();
    void EndCapture();
    // The level is lost (nothing happens once it is won).
    void Lose();
    void UpdatePlayerState();

    // `angle` in degrees kept within [from, to] around 0, answered in [0, 360).
    static float ClampAngle(float angle, float from, float to);
    // What the pan gesture does at each of its state changes.
    void OnPan(const engine::AGestureRecognizer& pan);
    // Leaving play ends the laser: what it had gathered towards a capture is dropped.
    void OnGameStateChanged(Game::States newState);
    // The monster a hold-free laser is locked on; none while no such laser runs.
    Monster* lockedTarget() const;

private:
    // A touch in the current state: the laser in Capture, the aiming pose in Throw.
    void Press();
    // What the held item makes of the player state this frame.
    States NextState() const;
    bool TeamPanelHidden() const;
    // A hold-free tap at screen pixel `at`: stops a locked laser, else locks one on the enemy
    // monster under it.
    void HoldFreeTap(glm::vec2 at);
    // The character turned so the laser goes at the locked monster; the lock is dropped when
    // there is nothing left to follow.
    void FollowLockedTarget();

    engine::Ref<Character> _character;
    States _state = States::None;
    States _updatedState = States::None;  // as the previous UpdatePlayerState left it
    float _rangeLose = 7.5f;
    bool _touchIgnored = false;   // the finger went down while the team panel was hidden
    bool _holdFreeTouch = false;  // the touch began with hold-free capture chosen
    double _touchDownAt = 0;      // real time the finger went down
    glm::vec2 _touchStart{0.f};
    float _touchTravel = 0.f;  // farthest from _touchStart, pixels
    engine::Ref<Monster> _lockedTarget;
    std::shared_ptr<engine::PanGestureRecognizer> _pan;
};

const char* ToString(Player::States state);

}  // namespace game
