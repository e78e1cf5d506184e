// AudioSource: a component that plays clips from its object's place. `clip` is played by Play
// (restarting it, looping when `loop`); PlayOneShot fires a clip on top of whatever plays, and
// several one-shots overlap, each on its own OpenAL source from a small pool owned by this
// component. Volume, pitch, loop and placement are applied every frame by the audio system
// (after LateUpdate), so changes take effect on sounds already playing.
//
// `spatialBlend` 0 plays flat (at the listener), 1 fully at the object's position, attenuated
// with distance up to `maxDistance`; values between place the sound part way from the listener.
//
// Without a sound device the component keeps its whole state and answers isPlaying from the
// clips' lengths, so game logic behaves the same on a silent machine.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

enum class AudioState { Stopped, Playing, Paused };

class AudioSource final : public Component {
public:
    // Overlapping one-shots per source; a further one replaces the oldest still sounding.
    static constexpr int MAX_ONE_SHOTS = 4;

    AudioClipPtr clip;
    float volume = 1.f;  // 0 to 1
    float pitch = 1.f;   // playback speed, > 0
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;    // plays `clip` whenever the component becomes enabled
    float spatialBlend = 0.f;   // 0 flat, 1 fully 3D
    float minDistance = 1.f;    // full volume up to here (3D)
    float maxDistance = 500.f;  // attenuation stops here (3D)

    ~AudioSource() override;

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts `clip` from its beginning; one-shots already sounding go on.
    void Play();
    // `shot` once at volume * volumeScale, overlapping anything already playing here.
    void PlayOneShot(const AudioClipPtr& shot, float volumeScale = 1.f);
    // Pause and UnPause act on every sound of this source, one-shots included.
    void Pause();
    void UnPause();
    void Stop();

    // True while any sound of this source plays (paused is not playing).
    bool isPlaying() const;
    AudioState state() const;
    // Sounds of this source playing right now: the clip and each overlapping one-shot.
    int playingCount() const;
    // OpenAL source of the clip played by Play (0 before the first Play, or without sound); for
    // tests and diagnostics.
    unsigned openAlSource() const { return _main.source; }

    // Pushes the current values and placement to OpenAL and frees finished one-shots. The audio
    // system calls it every frame with the listener's world position.
    void Sync(const glm::vec3& listenerPosition);

private:
    struct Voice {
        unsigned source = 0;  // OpenAL source, 0 without sound
        AudioClipPtr clip;    // held while it sounds
        float volumeScale = 1.f;
        bool oneShot = false;
        AudioState state = AudioState::Stopped;
        uint64_t order = 0;    // start order, for choosing which one-shot to replace
        double remaining = 0;  // seconds left at `since` (timing without a device)
        double since = 0;
        // What the OpenAL source was last told: every frame re-applies the fields, and most of
        // them have not changed, so only the changed ones are sent (each call takes the
        // library's lock). Cleared whenever the voice starts a clip.
        struct Sent {
            bool valid = false;
            float gain = 0.f, pitch = 0.f, referenceDistance = 0.f, maxDistance = 0.f;
            bool looping = false;
            glm::vec3 position{0.f};
        } sent;
    };

    void Start(Voice& voice, const AudioClipPtr& what, float volumeScale, bool oneShot);
    void Apply(Voice& voice, const glm::vec3& listenerPosition);
    AudioState StateOf(const Voice& voice) const;
    void Release(Voice& voice);
    double Now() const;
    glm::vec3 ListenerPosition() const;

    Voice _main;
    std::vector<Voice> _shots;
    uint64_t _started = 0;
    bool _registered = false;
    bool _warnedPitch = false;
};

}  // namespace engine
