// WAV parsing and decoder failures, on byte images built in code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/AudioDecoder.h"

using namespace engine;

namespace {

// Put into the file as it stands: the id is copied byte for byte with no padding or length check,
// so it must be exactly four characters, as in "fmt " with its trailing space. The body's size
// becomes the chunk's size field.
struct Chunk {
    std::string id;
    std::vector<uint8_t> body;
};

// Appends the low 16 bits, low byte first, as RIFF files store numbers; higher bits are dropped.
// 0x1234 becomes the bytes 34 12.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Builds the 16-byte body of a plain format chunk. The byte rate and the frame size are derived
// from the other fields so that they agree: 22050 Hz, 2 channels and 16 bits give 88200 bytes per
// second and 4 bytes per frame.
std::vector<uint8_t> Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * channels * bits / 8);
    Put16(f, uint16_t(channels * bits / 8));
    Put16(f, bits);
    return f;
}

// Lays the chunks out in the order given, which lets a test put the data before the format or
// leave one out. The body is built first because the RIFF header in front of it needs its size.
std::vector<uint8_t> Riff(const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const Chunk& c : chunks) {
        body.insert(body.end(), c.id.begin(), c.id.end());
        Put32(body, uint32_t(c.body.size()));
        body.insert(body.end(), c.body.begin(), c.body.end());
        // The pad byte follows the chunk but is not in the chunk's own size: a 3-byte body is
        // written with size 3 and takes 4 bytes. It does count in the RIFF size below.
        if (c.body.size() & 1) body.push_back(0);
    }
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size covers "WAVE" and the chunks, but not the 8 bytes of this header itself.
    Put32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The cast keeps the two's complement bits, so -100 is stored as 0xFF9C, in the bytes 9C FF.
std::vector<uint8_t> Samples16(std::initializer_list<int16_t> values) {
    std::vector<uint8_t> b;
    for (int16_t v : values) Put16(b, uint16_t(v));
    return b;
}

}  // namespace

TEST(WavDecoding, SixteenBitStereoKeepsFramesInterleaved) {
    // Six values over two channels make three frames. Both 16-bit extremes are among them, so a
    // decoder that rescaled, clamped or swapped channels would change the list.
    const auto bytes = Riff(
        {{"fmt ", Format(1, 2, 22050, 16)}, {"data", Samples16({100, -100, 32767, -32768, 0, 5})}});
    PcmData pcm;
    std::string error;
    ASSERT_TRUE(AudioDecoder::DecodeWav(bytes, pcm, error)) << error;
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.sampleRate, 22050);
    EXPECT_EQ(pcm.frameCount(), 3u);
    EXPECT_EQ(pcm.samples, (std::vector<int16_t>{100, -100, 32767, -32768, 0, 5}));
    EXPECT_FLOAT_EQ(pcm.duration(), 3.f / 22050.f);
}

TEST(WavDecoding, EightBitUnsignedSamplesAreCentredOnZero) {
    // Each byte is shifted down by 128 and scaled by 256: 0 gives -32768, 128 gives 0 and 255
    // gives 32512. The three-byte body is also padded in the file, and the pad must not turn up as
    // a fourth sample.
    const auto bytes = Riff({{"fmt ", Format(1, 1, 8000, 8)}, {"data", {0, 128, 255}}});
    PcmData pcm;
    std::string error;
    ASSERT_TRUE(AudioDecoder::DecodeWav(bytes, pcm, error)) << error;
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.samples, (std::vector<int16_t>{-32768, 0, 127 << 8}));
}

TEST(WavDecoding, SkipsUnknownChunksIncludingOddSizedOnes) {
    // An odd-sized chunk is followed by a pad byte; missing it would misread the next chunk id.
    const auto bytes = Riff({{"LIST", {'a', 'b', 'c'}},
                             {"fmt ", Format(1, 1, 44100, 16)},
                             {"fact", {1, 2, 3, 4, 5}},
                             {"data", Samples16({7, 8})}});
    PcmData pcm;
    std::string error;
    ASSERT_TRUE(AudioDecoder::DecodeWav(bytes, pcm, error)) << error;
    EXPECT_EQ(pcm.samples, (std::vector<int16_t>{7, 8}));
}

TEST(WavDecoding, ExtensibleFormatCarryingPcmIsRead) {
    // The tag 0xFFFE only says that the real encoding is in the extension. The extension is 22
    // bytes after its own size field: 2 for valid bits, 4 for the mask and 16 for the sub-format,
    // whose first two bytes hold the encoding.
    std::vector<uint8_t> fmt = Format(0xFFFE, 1, 16000, 16);
    Put16(fmt, 22);  // extension size
    Put16(fmt, 16);  // valid bits
    Put32(fmt, 4);   // channel mask
    Put16(fmt, 1);   // sub-format: PCM, then the rest of the GUID
    fmt.insert(fmt.end(), 14, 0);
    PcmData pcm;
    std::string error;
    ASSERT_TRUE(
        AudioDecoder::DecodeWav(Riff({{"fmt ", fmt}, {"data", Samples16({1})}}), pcm, error))
        << error;
    EXPECT_EQ(pcm.sampleRate, 16000);
}

TEST(WavDecoding, DataSizeLargerThanTheFileTakesWhatIsThere) {
    auto bytes = Riff({{"fmt ", Format(1, 1, 8000, 16)}, {"data", Samples16({1, 2, 3})}});
    // Streaming writers leave 0xFFFFFFFF as the data size.
    const size_t sizeAt = bytes.size() - 6 - 4;
    // The three samples are the last 6 bytes of the file, with no pad as 6 is even, and the size
    // field is the 4 bytes before them. Another sample count above needs another offset here.
    std::memset(bytes.data() + sizeAt, 0xFF, 4);
    PcmData pcm;
    std::string error;
    ASSERT_TRUE(AudioDecoder::DecodeWav(bytes, pcm, error)) << error;
    EXPECT_EQ(pcm.samples, (std::vector<int16_t>{1, 2, 3}));
}

TEST(WavDecoding, UnsupportedOrBrokenFilesAreRefusedWithTheReason) {
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Each reason is a fragment of the expected message, so the wording around it may change but
    // the named cause may not. An entry should have one fault, or the message depends on which
    // check runs first.
    const Case cases[] = {
        {"not riff", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF/WAVE"},
        {"empty", {}, "not a RIFF/WAVE"},
        {"float samples", Riff({{"fmt ", Format(3, 1, 8000, 32)}, {"data", {0, 0, 0, 0}}}),
         "unsupported encoding 3"},
        {"24 bits", Riff({{"fmt ", Format(1, 1, 8000, 24)}, {"data", {0, 0, 0}}}), "24 bits"},
        {"surround", Riff({{"fmt ", Format(1, 6, 8000, 16)}, {"data", {}}}), "channel count 6"},
        {"zero rate", Riff({{"fmt ", Format(1, 1, 0, 16)}, {"data", {}}}), "sample rate 0"},
        {"no data", Riff({{"fmt ", Format(1, 1, 8000, 16)}}), "no data chunk"},
        {"no format", Riff({{"data", Samples16({1})}}), "before the format chunk"},
        {"short format", Riff({{"fmt ", {1, 0, 1, 0}}}), "format chunk is truncated"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that a message left by the previous one cannot satisfy the
        // search below.
        PcmData pcm;
        std::string error;
        EXPECT_FALSE(AudioDecoder::DecodeWav(c.bytes, pcm, error)) << c.label;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.label << ": " << error;
    }
}

TEST(OggDecoding, GarbageIsRefusedNotCrashed) {
    // Begins with the marker of a real Ogg page, so a check of the first four bytes alone would
    // not refuse it.
    const std::vector<uint8_t> junk = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8, 9};
    PcmData pcm;
    std::string error;
    EXPECT_FALSE(AudioDecoder::DecodeOgg(junk, pcm, error));
    EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos);
    // For empty input just the result is checked, as the error string still holds the text from
    // the call before.
    EXPECT_FALSE(AudioDecoder::DecodeOgg({}, pcm, error));
}
