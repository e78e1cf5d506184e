/*
 * Plays through the root reference held by MVBehaviour and quietly drops the request without a
 * root or service.
 */
#include "game/framework/Sfx.h"

#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"

namespace game {

void PlaySfx(const std::string& name, float volume) {
    MVManager* mv = MVBehaviour::MVMANAGER.Get();
    if (mv && mv->soundManager) mv->soundManager->PlayEffect(name, volume);
}

}  // namespace game
