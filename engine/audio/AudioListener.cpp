/*
 * Enabling joins the audio system of a live scene, creating it if needed; disabling only looks one
 * up and never creates it.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"

namespace engine {

void AudioListener::OnEnable() {
    if (scene() && scene()->live()) AudioSystem::Of(*scene()).AddListener(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* system = scene() ? scene()->GetSystem<AudioSystem>() : nullptr)
        system->RemoveListener(this);
}

}  // namespace engine
