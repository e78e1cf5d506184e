/*
 * Keeps the gameplay camera reference pointed at the virtual camera of the player's current
 * character.
 */
#include "game/core/Cam.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace game {

void Cam::Fields(engine::FieldVisitor& v) {
    v("mvCamera", mvCamera);
}

// Call it again after the character changes, as nothing here follows the change. Without a player
// or character, mvCamera becomes empty.
void Cam::ResetCam() {
    Player* player = PLAYER.Get();
    Character* character = player ? player->character() : nullptr;
    mvCamera = engine::Ref<engine::VirtualCamera>(
        character ? character->GetComponentInChildren<engine::VirtualCamera>(true) : nullptr);
}

}  // namespace game
