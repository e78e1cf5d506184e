/*
 * Enters the audio components in the ComponentRegistry; each string is the type name that content
 * has to use.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioComponents() {
    ComponentRegistry::Instance().Register<AudioSource>("AudioSource");
    ComponentRegistry::Instance().Register<AudioListener>("AudioListener");
}

}  // namespace engine
