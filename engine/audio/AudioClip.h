// AudioClip: one decoded sound held by OpenAL (a buffer), with what callers want to know about
// it. Clips are shared: the clip cache hands out the same clip for the same file, and a playing
// source keeps its clip alive. On a run without sound the clip still knows its length and format,
// only without a buffer.
//
// A content field of type AudioClipPtr is written as the clip's asset path,
// "clip": "Sounds/Musics/MainTheme", and resolved through the clip cache when loaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/FieldVisitor.h"

namespace engine {

struct PcmData;

class AudioClip {
public:
    AudioClip(std::string assetPath, const PcmData& pcm);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Last segment of the asset path: "Gotcha !" for "Sounds/Effects/Gotcha !".
    const std::string& name() const { return _name; }
    const std::string& path() const { return _path; }
    float length() const { return _length; }  // seconds
    int channels() const { return _channels; }
    int frequency() const { return _frequency; }
    size_t samples() const { return _frames; }  // frames (one sample per channel)

    // OpenAL buffer; 0 when sound is off.
    unsigned buffer() const { return _buffer; }

private:
    std::string _path;
    std::string _name;
    float _length = 0.f;
    int _channels = 0;
    int _frequency = 0;
    size_t _frames = 0;
    unsigned _buffer = 0;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

template <>
const FieldType& FieldTypeOf<AudioClipPtr>();

}  // namespace engine
