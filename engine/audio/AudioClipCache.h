// AudioClipCache: the process's loaded clips, by sound file. Sounds are files under the content
// root's Resources folder (Sounds/Effects, Sounds/Musics), addressed by asset path without
// extension; a .wav is preferred to an .ogg of the same path. A clip is decoded once and kept
// until Clear. A missing or broken sound is one log line naming it, and no clip.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AssetDatabase;

class AudioClipCache {
public:
    static AudioClipCache& Instance();

    // Through AssetDatabase::Current(); nullptr (and a log line) without one.
    AudioClipPtr Load(std::string_view assetPath);
    AudioClipPtr Load(const AssetDatabase& assets, std::string_view assetPath);
    // Every sound in `folder` and below, in path order.
    std::vector<AudioClipPtr> LoadFolder(const AssetDatabase& assets, std::string_view folder);

    // Forgets every clip; clips still held elsewhere live on until released.
    void Clear() { _clips.clear(); }
    size_t size() const { return _clips.size(); }

private:
    AudioClipCache() = default;

    std::unordered_map<std::string, AudioClipPtr> _clips;  // by file path
};

}  // namespace engine
