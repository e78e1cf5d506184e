// Registers the audio module's component types (AudioSource, AudioListener) with the content
// registry, so templates can name them; engine setup calls it once at start-up.
#pragma once

namespace engine {
void RegisterAudioComponents();
}
