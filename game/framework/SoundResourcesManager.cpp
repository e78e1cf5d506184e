/*
 * Builds two name-to-clip tables, effects and musics, once at creation, and answers lookups from
 * them afterwards. Awake runs the base class first and then Load, which may be called again to
 * rebuild both tables.
 */
#include "game/framework/SoundResourcesManager.h"

#include <spdlog/spdlog.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClipCache.h"

namespace game {

void SoundResourcesManager::Awake() {
    AResourcesManager::Awake();
    Load();
}

void SoundResourcesManager::Load() {
    effects = LoadClips(EFFECTS_FOLDER);
    musics = LoadClips(MUSICS_FOLDER);
}

// Without a current asset database this warns and still reports a size of 0, so the caller gets an
// empty table rather than a failure.
std::map<std::string, engine::AudioClipPtr> SoundResourcesManager::LoadClips(
    const std::string& folder) {
    std::map<std::string, engine::AudioClipPtr> table;
    if (engine::AssetDatabase* db = engine::AssetDatabase::Current()) {
        for (engine::AudioClipPtr& clip :
             engine::AudioClipCache::Instance().LoadFolder(*db, folder))
            table[clip->name()] = std::move(clip);
    } else {
        spdlog::warn("[{}] : no content loaded, no sound available", folder);
    }
    LogLoaded(folder, table.size(), "AudioClip");
    return table;
}

// Uses find rather than operator[], so asking for an unknown name adds no empty entry to the
// table.
engine::AudioClipPtr SoundResourcesManager::Effect(const std::string& name) const {
    auto it = effects.find(name);
    return it == effects.end() ? nullptr : it->second;
}

engine::AudioClipPtr SoundResourcesManager::Music(const std::string& name) const {
    auto it = musics.find(name);
    return it == musics.end() ? nullptr : it->second;
}

}  // namespace game
