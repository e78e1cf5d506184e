/*
 * Finds sound files through the asset database, decodes them and keeps the clips by file path.
 * Load validates the asset path, takes the first extension that has a file, and decodes only if
 * the map holds no clip for it. LoadFolder sends each listed path through Load and so shares the
 * same map. Failures are not stored, so a later call tries the file again.
 */
#include "engine/audio/AudioClipCache.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioDevice.h"

namespace engine {
namespace {
// Load tries these in order and stops at the first existing file, which is what gives .wav its
// precedence.
constexpr std::string_view EXTENSIONS[] = {".wav", ".ogg"};
}

AudioClipCache& AudioClipCache::Instance() {
    // The device must outlive every buffer the cache holds: make sure it is constructed first.
    AudioDevice::Instance();
    // Function statics are destroyed in reverse order of construction, so the cache releases its
    // clips while the device still exists.
    static AudioClipCache cache;
    return cache;
}

AudioClipPtr AudioClipCache::Load(std::string_view assetPath) {
    AssetDatabase* assets = AssetDatabase::Current();
    if (!assets) {
        spdlog::error("audio: cannot load the sound '{}': no asset database", assetPath);
        return nullptr;
    }
    return Load(*assets, assetPath);
}

AudioClipPtr AudioClipCache::Load(const AssetDatabase& assets, std::string_view assetPath) {
    if (std::string why = AssetDatabase::CheckPath(assetPath); !why.empty()) {
        spdlog::error("audio: bad sound path '{}': {}", assetPath, why);
        return nullptr;
    }
    // Found as every asset is: inside the content roots, never through a link out of them.
    if (std::string why = assets.CheckFile(assetPath, SOUND_FILES); !why.empty()) {
        spdlog::warn("audio: no sound '{}': {}", assetPath, why);
        return nullptr;
    }
    std::error_code ec;
    for (std::string_view ext : EXTENSIONS) {
        const std::filesystem::path file = assets.FileOf(assetPath, ext);
        // The error_code overload does not throw; a file that cannot be examined counts as absent.
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        // Normalizing makes spellings of one file share an entry: "Resources/./A.wav" becomes
        // "Resources/A.wav".
        const std::string key = file.lexically_normal().string();
        if (auto it = _clips.find(key); it != _clips.end()) return it->second;
        PcmData pcm;
        std::string error;
        if (!AudioDecoder::DecodeFile(file, pcm, error)) {
            spdlog::error("audio: the sound file {} is unusable: {}", file.string(), error);
            // A broken .wav ends the search; an .ogg beside it is not tried.
            return nullptr;
        }
        if (pcm.samples.empty()) {
            spdlog::error("audio: the sound file {} holds no samples", file.string());
            return nullptr;
        }
        auto clip = std::make_shared<AudioClip>(std::string(assetPath), pcm);
        _clips.emplace(key, clip);
        return clip;
    }
    spdlog::warn("audio: no sound '{}' ({}.wav or .ogg under {}/Resources)", assetPath, assetPath,
                 assets.root().string());
    return nullptr;
}

std::vector<AudioClipPtr> AudioClipCache::LoadFolder(const AssetDatabase& assets,
                                                     std::string_view folder) {
    std::vector<std::string> paths;
    for (std::string_view ext : EXTENSIONS) {
        std::vector<std::string> found = assets.List(folder, ext);
        paths.insert(paths.end(), found.begin(), found.end());
    }
    // A sound stored as both .wav and .ogg is listed twice. unique drops only neighbouring
    // duplicates, so the sort must come first.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    std::vector<AudioClipPtr> clips;
    for (const std::string& path : paths)
        if (AudioClipPtr clip = Load(assets, path)) clips.push_back(std::move(clip));
    return clips;
}

}  // namespace engine
