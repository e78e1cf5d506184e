// SoundResourcesManager: the sound catalogue. At creation it loads every clip of the folders
// "Sounds/Effects" and "Sounds/Musics" of the current content and keeps them by asset name (the
// file name without extension, "LaserSummon"), which is how game code names a sound. The clips
// themselves are shared with the engine's clip cache.
#pragma once

#include <map>
#include <string>

#include "engine/audio/AudioClip.h"
#include "game/core/AResourcesManager.h"

namespace game {

class SoundResourcesManager : public AResourcesManager {
public:
    static constexpr const char* EFFECTS_FOLDER = "Sounds/Effects";
    static constexpr const char* MUSICS_FOLDER = "Sounds/Musics";

    std::map<std::string, engine::AudioClipPtr> effects;
    std::map<std::string, engine::AudioClipPtr> musics;

    void Awake() override;

    // Fills both tables again from the current content (a later clip of the same name replaces
    // an earlier one); empty tables, and a log line, without content.
    void Load();

    // The clip of that name, or nullptr.
    engine::AudioClipPtr Effect(const std::string& name) const;
    engine::AudioClipPtr Music(const std::string& name) const;

private:
    static std::map<std::string, engine::AudioClipPtr> LoadClips(const std::string& folder);
};

}  // namespace game
