// WavFile: writes rendered sound as 16-bit mono PCM WAV, the one format sfxgen produces.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace sfxgen {

// Builds the complete file in memory, a 44-byte header followed by the samples, then writes it to
// disk in one call.
class WavFile {
public:
    static std::vector<uint8_t> Encode(const std::vector<float>& samples, int sampleRate) {
        std::vector<uint8_t> out;
        const uint32_t dataBytes = uint32_t(samples.size() * 2);
        auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
        // Low byte first, as RIFF requires, whatever the host's byte order.
        auto u16 = [&](uint32_t v) {
            out.push_back(uint8_t(v));
            out.push_back(uint8_t(v >> 8));
        };
        auto u32 = [&](uint32_t v) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        };
        text("RIFF");
        // The RIFF size excludes the 8 bytes up to and including itself: 44 - 8 = 36.
        u32(36 + dataBytes);
        text("WAVE");
        text("fmt ");
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(uint32_t(sampleRate));
        u32(uint32_t(sampleRate) * 2);
        u16(2);
        u16(16);
        text("data");
        u32(dataBytes);
        for (float s : samples) {
            // Clamping before scaling makes loud samples clip instead of wrapping in int16_t: 1.5
            // gives 32767, -1.5 gives -32767.
            const float clamped = std::fmax(-1.f, std::fmin(1.f, s));
            u16(uint16_t(int16_t(std::lrint(clamped * 32767.f))));
        }
        return out;
    }

    static bool Write(const std::filesystem::path& file, const std::vector<float>& samples,
                      int sampleRate) {
        const std::vector<uint8_t> bytes = Encode(samples, sampleRate);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // A failed open also ends here as false, since the write then does nothing.
        return bool(out);
    }
};

}  // namespace sfxgen
