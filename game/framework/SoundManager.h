// SoundManager: the one way game code makes a noise. Effects are named by clip name (see
// SoundResourcesManager) and played on channels: a channel is the sound name followed by the
// caller's key, owns its own audio source on a child object "AudioSourceEffects-<channel>", and
// cannot restart within `delta` seconds of scaled game time of its previous start, so a burst of
// identical calls in one moment makes one sound. Music plays on a source of its own. Both follow
// the product's switches (MVConfig) and the player's (MVDataManager); channels are made on first
// use and kept for the life of the scene.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/MVBehaviour.h"

namespace game {

class MVConfig;
class MVDataManager;
class SoundResourcesManager;

class SoundManager : public MVBehaviour {
public:
    static constexpr float DEFAULT_DELTA = 0.03f;
    static constexpr float DEFAULT_MUSIC_VOLUME = 0.5f;
    static constexpr const char* CHANNEL_PREFIX = "AudioSourceEffects-";
    static constexpr const char* MUSIC_OBJECT = "AudioSourceMusics";

    struct SoundElement {
        engine::Ref<engine::AudioSource> audioSource;
        // Earliest scaled clock time at which this channel may start again.
        double time = 0;
    };

    struct SoundEffectSetup {
        float delta = DEFAULT_DELTA;
        std::string key;
        float volume = 1.f;
        float pitch = 1.f;
        bool loop = false;
        engine::Ref<engine::Transform> spacialParent;
        float spacialMaxDistance = 500.f;
    };

    // The music that starts with the game (a clip of "Sounds/Musics"); empty: none.
    std::string startMusic;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    void PlayEffect(const std::string& song, float volume = 1.f, const std::string& key = "",
                    float delta = DEFAULT_DELTA);
    void PlayEffect(const std::string& song, float volume, float pitch, const std::string& key = "",
                    float delta = DEFAULT_DELTA);
    // A literal key must not turn into the `loop` flag of the overload below.
    void PlayEffect(const std::string& song, float volume, float pitch, const char* key,
                    float delta = DEFAULT_DELTA) {
        PlayEffect(song, volume, pitch, std::string(key), delta);
    }
    // `loop` has no default here: left out, the call is the pitch overload, which does the same.
    void PlayEffect(const std::string& song, float volume, float pitch, bool loop,
                    const std::string& key = "", float delta = DEFAULT_DELTA);
    // Attached to `spacialParent` (followed while it moves), fully 3D, fading out up to
    // `spacialMaxDistance`.
    void PlayEffect(const std::string& song, float volume, float pitch,
                    engine::Transform* spacialParent, float spacialMaxDistance, bool loop,
                    const std::string& key = "", float delta = DEFAULT_DELTA);

    // On the channel of `song` with the empty key.
    void PauseEffect(const std::string& song);
    void UnPauseEffect(const std::string& song);

    // Makes `song` (a clip of "Sounds/Musics") the looping music; it sounds only while CanMusic.
    // The music already playing is only given the new volume.
    void PlayMusic(const std::string& song, float volume = DEFAULT_MUSIC_VOLUME);
    void PauseMusic();
    void UnPauseMusic();
    // Silences the music and forgets it: turning the switch on again does not bring it back.
    void StopMusic();
    // Both the product and the player want music.
    bool CanMusic() const;
    // Starts or stops the current music to match CanMusic; called after a switch was flipped.
    void CheckStartStopMusic();

    // Effect names that sounded since the last call, oldest first (scripted play, tests).
    std::vector<std::string> TakePlayed();

    // The channel's source, or nullptr before its first sound (tests, dumps).
    engine::AudioSource* Channel(const std::string& channelKey) const;
    size_t channelCount() const { return _effects.size(); }
    engine::AudioSource* musicSource() const { return _audioSourceMusics.Get(); }
    const std::string& currentMusic() const { return _music; }

private:
    void _PlayEffect(const std::string& song, const SoundEffectSetup& setup);
    bool CanSoundEffect() const;
    engine::AudioSource* MakeSource(const std::string& objectName);
    SoundResourcesManager* Resources();
    MVConfig* Config() const;
    MVDataManager* Data() const;

    std::map<std::string, SoundElement> _effects;
    engine::Ref<engine::AudioSource> _audioSourceMusics;
    engine::Ref<SoundResourcesManager> _rc;
    std::string _music;
    std::vector<std::string> _played;
};

}  // namespace game
