/*
 * Plays effects and one music track on audio sources it creates below itself. The PlayEffect
 * overloads pack their arguments into a setup for _PlayEffect, which checks the switches, finds
 * the clip and picks a channel: one source per combination of song and key, made on first use and
 * then reused. Music has a single looping source, made in Awake, whose clip remains set while
 * music is switched off so that CheckStartStopMusic can start it again. Sounds that were started
 * are noted until TakePlayed collects them.
 */
#include "game/framework/SoundManager.h"

#include "game/framework/FrameworkServices.h"

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/MvGameObjectExtensions.h"
#include "game/framework/MVConfig.h"
#include "game/framework/MVDataManager.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundResourcesManager.h"

namespace game {

void SoundManager::Fields(engine::FieldVisitor& v) {
    v("startMusic", startMusic);
}

void SoundManager::Start() {
    // Has to follow Awake, which makes the music source; PlayMusic returns at once without it.
    if (!startMusic.empty()) PlayMusic(startMusic);
}

void SoundManager::Awake() {
    MVBehaviour::Awake();
    _rc = FindService<SoundResourcesManager>(*this);
    _audioSourceMusics = MakeSource(MUSIC_OBJECT);
    if (engine::AudioSource* music = _audioSourceMusics.Get()) music->loop = true;
}

engine::AudioSource* SoundManager::MakeSource(const std::string& objectName) {
    engine::AudioSource* source =
        MvGameObjectExtensions::AddGameObject<engine::AudioSource>(gameObject(), objectName);
    // Keeps the source from starting by itself; playback is started explicitly.
    if (source) source->playOnAwake = false;
    return source;
}

SoundResourcesManager* SoundManager::Resources() {
    // Searches again while no catalogue is held, so one that was absent at Awake is still found
    // later.
    if (!_rc) _rc = FindService<SoundResourcesManager>(*this);
    return _rc.Get();
}

MVConfig* SoundManager::Config() const {
    return FindConfig(*this);
}

MVDataManager* SoundManager::Data() const {
    return FindSettings(*this);
}

// A missing configuration or store leaves the switches at their defaults: on.
bool SoundManager::CanSoundEffect() const {
    const MVConfig* config = Config();
    const MVDataManager* data = Data();
    // Both must agree: the product's switch and the player's. Either one being off silences
    // effects.
    return (!config || config->SoundEffect) && (!data || data->GetSoundEffect());
}

bool SoundManager::CanMusic() const {
    const MVConfig* config = Config();
    const MVDataManager* data = Data();
    return (!config || config->SoundMusic) && (!data || data->GetSoundMusic());
}

void SoundManager::PlayEffect(const std::string& song, float volume, const std::string& key,
                              float delta) {
    // Pitch, loop and the spatial settings keep the defaults of SoundEffectSetup; the other
    // overloads fill in more of them.
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.key = key;
    setup.delta = delta;
    _PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch,
                              const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.key = key;
    setup.delta = delta;
    _PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, bool loop,
                              const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.loop = loop;
    setup.key = key;
    setup.delta = delta;
    _PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch,
                              engine::Transform* spacialParent, float spacialMaxDistance, bool loop,
                              const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.spacialParent = spacialParent;
    setup.spacialMaxDistance = spacialMaxDistance;
    setup.loop = loop;
    setup.key = key;
    setup.delta = delta;
    _PlayEffect(song, setup);
}

void SoundManager::_PlayEffect(const std::string& song, const SoundEffectSetup& setup) {
    if (!CanSoundEffect()) return;
    SoundResourcesManager* rc = Resources();
    if (!rc) {
        spdlog::debug("[SOUNDMANAGER] no sound catalogue, {} not played", song);
        return;
    }
    engine::AudioClipPtr clip = rc->Effect(song);
    if (!clip) {
        spdlog::warn("[SOUNDMANAGER] EFFECT NOT FOUND " + song);
        return;
    }

    // The key separates sounds of the same song: "hit" with key "a" uses channel "hita", with its
    // own source and its own waiting time.
    const std::string channel = song + setup.key;
    const double now = time().time;
    auto it = _effects.find(channel);
    // Limits repeats: with delta 0.1, a sound at time 5.0 blocks its channel until 5.1, and
    // requests before then are dropped, not queued. A delta of 0 blocks nothing.
    if (it != _effects.end() && now < it->second.time) return;
    if (it == _effects.end()) it = _effects.emplace(channel, SoundElement{}).first;
    SoundElement& element = it->second;
    // A channel that followed a spatial parent dies with it; the next sound gets a fresh one.
    if (!element.audioSource) element.audioSource = MakeSource(CHANNEL_PREFIX + channel);
    engine::AudioSource* source = element.audioSource.Get();
    if (!source) return;

    // Set once a source is certain, so a request that failed above does not hold back the next
    // one.
    element.time = now + double(setup.delta);
    source->volume = setup.volume;
    source->pitch = setup.pitch;

    if (engine::Transform* parent = setup.spacialParent.Get()) {
        // The source moves to the parent's origin and follows it from there; full spatial blend
        // makes the distance count.
        source->transform()->SetParent(parent, false);
        source->transform()->localPosition = glm::vec3(0.f);
        source->maxDistance = setup.spacialMaxDistance;
        source->spatialBlend = 1.f;
    }

    if (!setup.loop) {
        // A one-shot is handed its clip directly, while a looping sound needs clip and loop flag
        // on the source before Play.
        source->PlayOneShot(clip, 1.f);
    } else {
        source->clip = clip;
        source->loop = true;
        source->Play();
    }
    // Reached once playback was requested, so muted, unknown and blocked sounds are not listed.
    _played.push_back(song);
}

void SoundManager::PauseEffect(const std::string& song) {
    // The name is looked up as a channel, so an effect played with a key is found by song and key
    // joined, such as "hita".
    if (engine::AudioSource* source = Channel(song)) source->Pause();
}

void SoundManager::UnPauseEffect(const std::string& song) {
    if (engine::AudioSource* source = Channel(song)) source->UnPause();
}

engine::AudioSource* SoundManager::Channel(const std::string& channelKey) const {
    auto it = _effects.find(channelKey);
    // Null when the channel was never used or its source has been destroyed; the callers then do
    // nothing.
    return it == _effects.end() ? nullptr : it->second.audioSource.Get();
}

void SoundManager::PlayMusic(const std::string& song, float volume) {
    engine::AudioSource* music = _audioSourceMusics.Get();
    SoundResourcesManager* rc = Resources();
    if (!music || !rc) return;
    engine::AudioClipPtr clip = rc->Music(song);
    if (!clip) {
        spdlog::warn("[SOUNDMANAGER] MUSIC NOT FOUND " + song);
        return;
    }
    // Applied before the test for the same song, so asking again for the playing track changes its
    // volume without restarting it.
    music->volume = volume;
    if (_music == song && music->clip == clip && music->isPlaying()) return;
    _music = song;
    music->clip = clip;
    music->loop = true;
    // Song and clip are stored even when music is off, so turning it on later starts this track.
    if (CanMusic()) music->Play();
}

void SoundManager::PauseMusic() {
    if (engine::AudioSource* music = _audioSourceMusics.Get()) music->Pause();
}

void SoundManager::UnPauseMusic() {
    engine::AudioSource* music = _audioSourceMusics.Get();
    // Checks the switches, so resuming after a pause does not bring back music turned off in the
    // meantime.
    if (music && CanMusic()) music->UnPause();
}

void SoundManager::StopMusic() {
    // Name and clip are both forgotten, so CheckStartStopMusic finds nothing to restart until
    // PlayMusic is called again.
    _music.clear();
    if (engine::AudioSource* music = _audioSourceMusics.Get()) {
        music->Stop();
        music->clip.reset();
    }
}

void SoundManager::CheckStartStopMusic() {
    engine::AudioSource* music = _audioSourceMusics.Get();
    if (!music) return;
    if (!CanMusic()) {
        // The clip stays on the source, unlike in StopMusic, and so can be played again.
        music->Stop();
        return;
    }
    if (!music->clip || music->isPlaying()) return;
    // Paused music goes on from where it was; stopped music starts anew.
    if (music->state() == engine::AudioState::Paused)
        music->UnPause();
    else
        music->Play();
}

std::vector<std::string> SoundManager::TakePlayed() {
    std::vector<std::string> out;
    // The swap hands over the whole list and leaves an empty one, so no sound is given out twice.
    out.swap(_played);
    return out;
}

}  // namespace game
