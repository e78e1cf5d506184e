#include "game/player/Player.h"

#include "engine/anim/Animator.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "game/core/Cam.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/framework/VibrationManager.h"
#include "game/player/Character.h"

namespace game {

void Character::Fields(engine::FieldVisitor& v) {
    v("captureCubePos", captureCubePos);
}

engine::Animator* Character::animator() const {
    return _animator.Get();
}

void Character::Awake() {
    MVBehaviour::Awake();
    _animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
}

void Player::Fields(engine::FieldVisitor& v) {
    v("characterPrefab", characterPrefab);
}

Character* Player::character() const {
    return _character.Get();
}

void Player::Start() {
    if (!_character) _character = engine::Ref<Character>(GetComponentInChildren<Character>(true));
}

int Player::TeamSize() const {
    return DataManager::NB_MAX_MONSTERS;
}

void Player::Reset() {
    InitCharacter();
}

void Player::InitCharacter() {
    if (Character* old = _character.Get()) scene()->DestroyImmediate(old->gameObject());
    _character.Reset();
    if (Character* prefab = characterPrefab.Get())
        _character = engine::Ref<Character>(engine::Instantiate(
            prefab, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), transform()));
    if (Cam* cam = CAM.Get()) cam->ResetCam();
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
    return "None";
}

}  // namespace game
