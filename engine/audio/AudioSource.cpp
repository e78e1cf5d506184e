/*
 * Plays clips through voices: `_main` for Play and a small pool, `_shots`, for PlayOneShot. Start
 * loads a voice, sends its settings through Apply and sets it going; Sync later re-applies them
 * and retires voices that ended on their own. StateOf decides whether a voice still sounds, asking
 * OpenAL when the voice has a source and the clock when it has none; the state queries, Pause and
 * the choice of a one-shot slot rest on it. Stop keeps the OpenAL sources for reuse; OnDestroy and
 * the destructor give them back.
 */
#include "engine/audio/AudioSource.h"

#include <AL/al.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldVisitor.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
// OpenAL refuses a pitch of 0 or less; this is as slow as it goes.
constexpr float MIN_PITCH = 0.01f;
}  // namespace

// Does no harm after OnDestroy: Release zeroes each source name, so none is deleted twice.
AudioSource::~AudioSource() {
    Release(_main);
    for (Voice& v : _shots) Release(v);
}

void AudioSource::Fields(FieldVisitor& v) {
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("mute", mute);
    v("playOnAwake", playOnAwake);
    v("spatialBlend", spatialBlend);
    v("minDistance", minDistance);
    v("maxDistance", maxDistance);
}

void AudioSource::Operations(OperationList& ops) {
    ops.Add("Play", [this] { Play(); });
    ops.Add("Stop", [this] { Stop(); });
    ops.Add("Pause", [this] { Pause(); });
    ops.Add("UnPause", [this] { UnPause(); });
}

void AudioSource::OnEnable() {
    if (!scene() || !scene()->live()) return;
    AudioSystem::Of(*scene()).Add(this);
    _registered = true;
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioSystem* system = _registered && scene() ? scene()->GetSystem<AudioSystem>() : nullptr)
        system->Remove(this);
    _registered = false;
}

void AudioSource::OnDestroy() {
    Release(_main);
    for (Voice& v : _shots) Release(v);
    _shots.clear();
}

// Unscaled, so slowing or stopping game time does not change when a clip counts as finished.
double AudioSource::Now() const {
    return scene() ? scene()->time().unscaledTime : 0.0;
}

// Lets Start place a new sound at once instead of waiting for the next Sync.
glm::vec3 AudioSource::ListenerPosition() const {
    if (!scene() || !scene()->live()) return glm::vec3(0.f);
    AudioSystem* system = scene()->GetSystem<AudioSystem>();
    return system ? system->listenerPosition() : glm::vec3(0.f);
}

void AudioSource::Start(Voice& voice, const AudioClipPtr& what, float volumeScale, bool oneShot) {
    AudioDevice& device = AudioDevice::Instance();
    if (!voice.source) voice.source = device.CreateSource();
    if (voice.source) {
        // OpenAL refuses a new buffer on a source that is playing or paused, so it is stopped
        // first.
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, ALint(what->buffer()));
    }
    voice.clip = what;
    voice.volumeScale = volumeScale;
    voice.oneShot = oneShot;
    voice.order = ++_started;
    voice.since = Now();
    // A 3 s clip at pitch 1.5 gets 2 s; the lower bound keeps a pitch of 0 from dividing by zero.
    voice.remaining = double(what->length()) / double(std::max(pitch, MIN_PITCH));
    voice.state = AudioState::Playing;
    voice.sent.valid = false;
    // Settings go out before alSourcePlay, so a reused source does not begin with the gain or
    // position of its previous sound.
    Apply(voice, ListenerPosition());
    if (voice.source) alSourcePlay(voice.source);
}

void AudioSource::Play() {
    if (!clip) {
        spdlog::debug("audio: Play on '{}' with no clip", gameObject() ? gameObject()->name : "");
        return;
    }
    Start(_main, clip, 1.f, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& shot, float volumeScale) {
    if (!shot) {
        spdlog::debug("audio: PlayOneShot on '{}' with no clip",
                      gameObject() ? gameObject()->name : "");
        return;
    }
    // A finished voice is reused first, then the pool grows, and only a full pool gives up a
    // voice. With four voices of order 7, 4, 9 and 6 all busy, the one with 4 is restarted. Paused
    // voices count as busy.
    Voice* chosen = nullptr;
    for (Voice& v : _shots)
        if (StateOf(v) == AudioState::Stopped) {
            chosen = &v;
            break;
        }
    if (!chosen && int(_shots.size()) < MAX_ONE_SHOTS) chosen = &_shots.emplace_back();
    if (!chosen)
        chosen =
            &*std::min_element(_shots.begin(), _shots.end(),
                               [](const Voice& a, const Voice& b) { return a.order < b.order; });
    Start(*chosen, shot, volumeScale, true);
}

void AudioSource::Pause() {
    const double now = Now();
    auto pause = [now](Voice& v, const AudioSource& self) {
        // Asks StateOf, not `v.state`: a voice that ended since the last Sync is still recorded as
        // Playing, and marking it Paused would make UnPause play it again from the start.
        if (self.StateOf(v) != AudioState::Playing) return;
        if (v.source) alSourcePause(v.source);
        // Time already played is taken off here and UnPause restarts `since`, so the pause itself
        // is not counted: 5 s begun at 10 and paused at 12 leave 3 s, which end at 23 if resumed
        // at 20.
        v.remaining -= now - v.since;
        v.since = now;
        v.state = AudioState::Paused;
    };
    pause(_main, *this);
    for (Voice& v : _shots) pause(v, *this);
}

void AudioSource::UnPause() {
    const double now = Now();
    auto resume = [now](Voice& v) {
        if (v.state != AudioState::Paused) return;
        // On a paused source this continues from where it was; the state check above keeps stopped
        // voices from restarting.
        if (v.source) alSourcePlay(v.source);
        v.since = now;
        v.state = AudioState::Playing;
    };
    resume(_main);
    for (Voice& v : _shots) resume(v);
}

void AudioSource::Stop() {
    auto stop = [](Voice& v) {
        if (v.source) {
            alSourceStop(v.source);
            // OpenAL will not delete a buffer that is attached to a source, so it is detached
            // before the clip reference, perhaps the last one, is dropped.
            alSourcei(v.source, AL_BUFFER, 0);
        }
        v.state = AudioState::Stopped;
        v.clip.reset();
    };
    stop(_main);
    for (Voice& v : _shots) stop(v);
}

// Changes nothing: a voice found finished here stays recorded as Playing until Sync, Stop or a new
// Start updates it.
AudioState AudioSource::StateOf(const Voice& voice) const {
    if (voice.state != AudioState::Playing) return voice.state;
    if (voice.source) {
        // Preset so that a failed query reads as stopped.
        ALint s = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &s);
        if (s == AL_PLAYING) return AudioState::Playing;
        if (s == AL_PAUSED) return AudioState::Paused;
        return AudioState::Stopped;
    }
    // No device: the clip's length tells when it would have ended.
    const bool looping = !voice.oneShot && loop;
    // A looping clip never runs out by the clock. Otherwise 2 s begun at 10 play until just before
    // 12.
    if (looping || Now() - voice.since < voice.remaining) return AudioState::Playing;
    return AudioState::Stopped;
}

// Playing wins over Paused: a one-shot sounding beside a paused clip gives Playing.
AudioState AudioSource::state() const {
    bool paused = false;
    auto look = [&](const Voice& v) {
        const AudioState s = StateOf(v);
        paused |= s == AudioState::Paused;
        return s == AudioState::Playing;
    };
    bool playing = look(_main);
    for (const Voice& v : _shots) playing |= look(v);
    if (playing) return AudioState::Playing;
    return paused ? AudioState::Paused : AudioState::Stopped;
}

bool AudioSource::isPlaying() const {
    return state() == AudioState::Playing;
}

int AudioSource::playingCount() const {
    int n = StateOf(_main) == AudioState::Playing ? 1 : 0;
    for (const Voice& v : _shots) n += StateOf(v) == AudioState::Playing ? 1 : 0;
    return n;
}

void AudioSource::Apply(Voice& voice, const glm::vec3& listenerPosition) {
    // Written as a negation so that NaN is caught too. It stands before the source check, so the
    // warning also appears without sound, once per component.
    if (!(pitch >= MIN_PITCH) && !_warnedPitch) {
        spdlog::warn("audio: AudioSource on '{}' has pitch {}; it must be above 0, using {}",
                     gameObject() ? gameObject()->name : "", pitch, MIN_PITCH);
        _warnedPitch = true;
    }
    if (!voice.source) return;
    // Only `volume` is capped at 1: volume 0.5 with scale 1.5 gives 0.75, and volume 3 with scale
    // 1.5 gives 1.5.
    const float rawGain =
        mute ? 0.f : std::clamp(volume, 0.f, 1.f) * std::max(voice.volumeScale, 0.f);
    const float gain = std::isfinite(rawGain) ? rawGain : 0.f;
    const float usedPitch = pitch >= MIN_PITCH && std::isfinite(pitch) ? pitch : MIN_PITCH;
    const bool looping = !voice.oneShot && loop;
    const float blend = std::isfinite(spatialBlend) ? std::clamp(spatialBlend, 0.f, 1.f) : 0.f;
    const glm::vec3 world = transform() ? transform()->position() : glm::vec3(0.f);
    // The blend is done in engine axes and converted last. With the listener at x = 10, the object
    // at x = 30 and a blend of 0.25, the sound sits at x = 15; at 0 it sits on the listener, so
    // distance does not weaken it.
    const glm::vec3 at =
        AudioDevice::ToOpenAl(listenerPosition + (world - listenerPosition) * blend);
    // Keeps the two distances positive and in order: a minimum of 5 with a maximum of 2 sends 5
    // for both.
    const float nearest = std::max(minDistance, 0.01f);
    const float farthest = std::max(maxDistance, nearest);
    const unsigned s = voice.source;
    Voice::Sent& sent = voice.sent;
    const bool all = !sent.valid;
    if (all || sent.gain != gain) alSourcef(s, AL_GAIN, gain);
    if (all || sent.pitch != usedPitch) alSourcef(s, AL_PITCH, usedPitch);
    if (all || sent.looping != looping) alSourcei(s, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    if (all || sent.position != at) alSource3f(s, AL_POSITION, at.x, at.y, at.z);
    if (all || sent.referenceDistance != nearest) alSourcef(s, AL_REFERENCE_DISTANCE, nearest);
    if (all || sent.maxDistance != farthest) alSourcef(s, AL_MAX_DISTANCE, farthest);
    // The values follow the member order of Sent; swapping two floats there would still compile
    // but break the comparisons above.
    sent = {true, gain, usedPitch, nearest, farthest, looping, at};
}

void AudioSource::Sync(const glm::vec3& listenerPosition) {
    auto sync = [&](Voice& v) {
        // Paused voices go on to Apply, so they resume with current values.
        if (v.state == AudioState::Stopped) return;
        if (StateOf(v) == AudioState::Stopped) {
            // Finished on its own: let go of the clip so its buffer can be freed.
            if (v.source) alSourcei(v.source, AL_BUFFER, 0);
            v.state = AudioState::Stopped;
            v.clip.reset();
            return;
        }
        Apply(v, listenerPosition);
    };
    sync(_main);
    for (Voice& v : _shots) sync(v);
}

void AudioSource::Release(Voice& voice) {
    // The source goes before the clip, since it may still have the clip's buffer attached.
    if (voice.source) AudioDevice::Instance().DeleteSource(voice.source);
    voice.source = 0;
    voice.state = AudioState::Stopped;
    voice.clip.reset();
}

}  // namespace engine
