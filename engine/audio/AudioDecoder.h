// AudioDecoder: turns sound files into 16-bit interleaved PCM that OpenAL can take as it is. WAV
// (uncompressed PCM, 8 or 16 bits, mono or stereo) is parsed here; Ogg Vorbis goes through
// stb_vorbis. Decoding never throws: a broken or unsupported file gives false and a reason that
// names what was wrong, for the caller's log line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct PcmData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;  // interleaved, channels per frame

    size_t frameCount() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    float duration() const {
        return sampleRate > 0 ? float(frameCount()) / float(sampleRate) : 0.f;
    }
};

class AudioDecoder {
public:
    static bool DecodeWav(std::span<const uint8_t> bytes, PcmData& out, std::string& error);
    static bool DecodeOgg(std::span<const uint8_t> bytes, PcmData& out, std::string& error);
    // Chooses the decoder by extension (.wav, .ogg).
    static bool DecodeFile(const std::filesystem::path& file, PcmData& out, std::string& error);
};

}  // namespace engine
