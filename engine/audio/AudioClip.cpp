/*
 * Wraps decoded sound data as a clip and lets content fields refer to clips by asset path. The
 * constructor keeps the format figures and gives the samples to AudioDevice, whose buffer id the
 * destructor hands back. AudioClipFieldType loads a path through AudioClipCache and dumps a clip
 * as its path again.
 */
#include "engine/audio/AudioClip.h"

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClipCache.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

// The samples are not kept here: OpenAL copies them into the buffer, so pcm may be released
// afterwards.
AudioClip::AudioClip(std::string assetPath, const PcmData& pcm)
    : _path(std::move(assetPath)),
      _length(pcm.duration()),
      _channels(pcm.channels),
      _frequency(pcm.sampleRate),
      _frames(pcm.frameCount()) {
    const size_t slash = _path.find_last_of('/');
    _name = slash == std::string::npos ? _path : _path.substr(slash + 1);
    _buffer = AudioDevice::Instance().CreateBuffer(pcm);
}

AudioClip::~AudioClip() {
    // DeleteBuffer ignores 0, so a clip without a buffer needs no test.
    AudioDevice::Instance().DeleteBuffer(_buffer);
}

namespace {

class AudioClipFieldType final : public FieldType {
public:
    void Load(void* field, const nlohmann::json& value, LoadContext& ctx) const override {
        auto& clip = *static_cast<AudioClipPtr*>(field);
        if (value.is_null()) {
            clip.reset();
            return;
        }
        if (!value.is_string()) ctx.Fail("expected a sound asset path, got " + JsonKind(value));
        const std::string path = value.get<std::string>();
        if (path.empty()) {
            clip.reset();
            return;
        }
        if (std::string why = AssetDatabase::CheckPath(path); !why.empty())
            ctx.Fail("bad sound path \"" + path + "\": " + why);
        AssetDatabase* db = ctx.assets ? ctx.assets : AssetDatabase::Current();
        // Without a database the path cannot be resolved, and the field is left empty rather than
        // reported as a failure.
        if (!db) {
            clip.reset();
            return;
        }
        // Checked like every other asset path: relative, inside the content roots, existing.
        if (std::string why = db->CheckFile(path, SOUND_FILES); !why.empty())
            ctx.Fail("bad sound path \"" + path + "\": " + why);
        // A file that exists but cannot be decoded gives nullptr here: the cache logs it and the
        // field stays empty.
        clip = AudioClipCache::Instance().Load(*db, path);
    }
    // Copies the shared pointer, so original and clone use one clip; a clip is no part of the
    // object tree and needs no remapping.
    void Copy(void* dst, const void* src, const CloneContext&) const override {
        *static_cast<AudioClipPtr*>(dst) = *static_cast<const AudioClipPtr*>(src);
    }
    nlohmann::json Dump(const void* field) const override {
        const auto& clip = *static_cast<const AudioClipPtr*>(field);
        return clip ? nlohmann::json(clip->path()) : nlohmann::json(nullptr);
    }
    void Check(const void*, CheckContext&) const override {}
    nlohmann::json Schema(const void*) const override {
        return {{"anyOf",
                 {{{"type", "null"}},
                  {{"type", "string"}, {"description", "a sound's asset path (.wav or .ogg)"}}}}};
    }
};

}  // namespace

template <>
const FieldType& FieldTypeOf<AudioClipPtr>() {
    static const AudioClipFieldType type;
    return type;
}

}  // namespace engine
