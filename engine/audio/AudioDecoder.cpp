/*
 * Decodes sound files held in memory into interleaved 16-bit samples. DecodeFile reads the whole
 * file and passes its bytes to DecodeWav or DecodeOgg by extension. DecodeWav walks the RIFF
 * chunks itself, needing the format chunk before the data chunk, while DecodeOgg copies what
 * stb_vorbis produces. All of them write `out` only on success; on failure they set `error` and
 * leave `out` as it was.
 */
#include "engine/audio/AudioDecoder.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

// The one place that compiles stb_vorbis itself.
#include <stb/stb_vorbis.h>

namespace engine {
namespace {

// Assembles little-endian values byte by byte, so neither the host's byte order nor the alignment
// of p matters.
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    // Each byte is widened before its shift; a plain int could not hold a top byte of 128 or more
    // shifted by 24.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

}  // namespace

bool AudioDecoder::DecodeWav(std::span<const uint8_t> bytes, PcmData& out, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    // The first chunk follows the 12-byte header: "RIFF", a size that is not checked, and "WAVE".
    size_t pos = 12;
    // A chunk header takes 8 bytes, a four-letter id and a size; fewer bytes left over end the
    // walk.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        const size_t size = U32(chunk + 4);
        const size_t body = pos + 8;
        const size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) {
                error = "format chunk is truncated";
                return false;
            }
            uint16_t tag = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            // Offsets count from the chunk header, so this is body offset 14, the last field of
            // the 16 bytes required above. The byte rate and block align before it are not read.
            bits = U16(chunk + 22);
            // WAVE_FORMAT_EXTENSIBLE carries the real format in the first two bytes of its GUID.
            if (tag == FORMAT_EXTENSIBLE && size >= 40) tag = U16(chunk + 32);
            if (tag != FORMAT_PCM) {
                error = "unsupported encoding " + std::to_string(tag) + " (only PCM is read)";
                return false;
            }
            if (channels != 1 && channels != 2) {
                error = "unsupported channel count " + std::to_string(channels);
                return false;
            }
            if (bits != 8 && bits != 16) {
                error = "unsupported sample size of " + std::to_string(bits) + " bits";
                return false;
            }
            if (rate == 0 || rate > 384000) {
                error = "bad sample rate " + std::to_string(rate);
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data chunk comes before the format chunk";
                return false;
            }
            // Writers that stream leave the size unknown (0 or 0xFFFFFFFF): take what is there.
            const size_t length = size == 0 || size > available ? available : size;
            const size_t bytesPerSample = bits / 8;
            // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4
            // bytes per frame, give 2 frames and 4 samples.
            const size_t frames = length / (bytesPerSample * channels);
            out.channels = channels;
            out.sampleRate = int(rate);
            out.samples.resize(frames * channels);
            const uint8_t* p = bytes.data() + body;
            for (size_t i = 0; i < out.samples.size(); ++i) {
                // 8-bit WAV samples are unsigned with silence at 128, so they are centred and
                // scaled: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
                if (bits == 8)
                    out.samples[i] = int16_t((int(p[i]) - 128) << 8);
                else
                    out.samples[i] = int16_t(U16(p + 2 * i));
            }
            return true;
        }
        // A 5-byte chunk at 12 has its body at 20, so the next chunk starts at 26, after one pad
        // byte.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
        // An oversized chunk has no successor. Where size_t has 32 bits the sum above could also
        // wrap to an earlier offset, so the walk must stop here.
        if (size > available) break;
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

bool AudioDecoder::DecodeOgg(std::span<const uint8_t> bytes, PcmData& out, std::string& error) {
    int channels = 0, rate = 0;
    short* data = nullptr;
    const int frames =
        stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &channels, &rate, &data);
    // data is allocated by stb_vorbis and has to be freed on each way out; free accepts the null
    // pointer of a failed decode.
    if (frames < 0 || !data) {
        error = "not a readable Ogg Vorbis stream";
        std::free(data);
        return false;
    }
    if (channels != 1 && channels != 2) {
        std::free(data);
        error = "unsupported channel count " + std::to_string(channels);
        return false;
    }
    out.channels = channels;
    out.sampleRate = rate;
    // frames counts samples per channel, hence the multiplication to get the interleaved total.
    out.samples.assign(data, data + size_t(frames) * size_t(channels));
    std::free(data);
    return true;
}

bool AudioDecoder::DecodeFile(const std::filesystem::path& file, PcmData& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    const std::string ext = file.extension().string();
    // The comparison is exact, so only lower-case extensions are recognized.
    if (ext == ".wav") return DecodeWav(bytes, out, error);
    if (ext == ".ogg") return DecodeOgg(bytes, out, error);
    error = "unknown sound file type '" + ext + "'";
    return false;
}

}  // namespace engine
