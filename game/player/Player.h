// Player: the trainer the person plays, reached through the registry entry PLAYER. It owns the
// character (re-created with every new map), the team panel (arriving with the team) and the
// player state; an enemy that hits it from within `rangeLose` loses the level.
#pragma once

#include <cstdint>

#include "engine/assets/AssetRef.h"
#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace game {

class Character;

class Player : public MVBehaviour {
public:
    enum class States : int32_t {
        None = 0,
        ChangingItem = 1,
        Throw = 2,
        ThrowItem = 3,
        Capture = 4
    };

    engine::AssetRef<Character> characterPrefab;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;

    Character* character() const;
    States state() const { return _state; }
    void SetState(States s) { _state = s; }
    float rangeLose() const { return _rangeLose; }
    // Team slots on the field (the team panel's size once it exists).
    int TeamSize() const;

    // A fresh character and an empty hand, for a new map.
    void Reset();
    void InitCharacter();
    // The level is lost (nothing happens once it is won).
    void Lose();

private:
    engine::Ref<Character> _character;
    States _state = States::None;
    float _rangeLose = 7.5f;
};

const char* ToString(Player::States state);

}  // namespace game
