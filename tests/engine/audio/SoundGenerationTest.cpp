// The build-time synthesiser: the committed parameter file renders every sound the game names,
// as WAV files the engine's own decoder reads back; broken parameters are refused by place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioDecoder.h"
#include "tools/sfxgen/SoundBook.h"
#include "tools/sfxgen/Synth.h"
#include "tools/sfxgen/WavFile.h"

using namespace engine;

namespace {

const sfxgen::SoundBook& CommittedBook() {
    static const sfxgen::SoundBook book = [] {
        std::ifstream in(std::string(CUBETAMER_ASSETS) + "/Sounds/sfx.json");
        return sfxgen::SoundBook::Parse(nlohmann::json::parse(in));
    }();
    return book;
}

// Each committed sound rendered once and decoded back from its WAV bytes.
const std::map<std::string, PcmData>& Decoded() {
    static const std::map<std::string, PcmData> all = [] {
        std::map<std::string, PcmData> out;
        const auto& book = CommittedBook();
        for (const sfxgen::Sound& s : book.sounds) {
            const auto bytes = sfxgen::WavFile::Encode(book.Render(s), book.sampleRate);
            std::string error;
            PcmData pcm;
            if (AudioDecoder::DecodeWav(bytes, pcm, error)) out.emplace(s.name, std::move(pcm));
        }
        return out;
    }();
    return all;
}

float Rms(const std::vector<int16_t>& s, size_t from = 0, size_t count = SIZE_MAX) {
    const size_t end = std::min(s.size(), count == SIZE_MAX ? s.size() : from + count);
    double sum = 0;
    for (size_t i = from; i < end; ++i) sum += double(s[i]) * s[i];
    return end > from ? float(std::sqrt(sum / double(end - from)) / 32768.0) : 0.f;
}

const sfxgen::Sound* Find(const std::string& name) {
    for (const auto& s : CommittedBook().sounds)
        if (s.name == name) return &s;
    return nullptr;
}

std::string ParseError(const char* json) {
    try {
        sfxgen::SoundBook::Parse(nlohmann::json::parse(json));
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(SoundParameters, ProvideEverySoundTheGameNamesAndEachDecodes) {
    std::vector<std::string> effects = {"Win",
                                        "Lose",
                                        "Punch1",
                                        "Punch2",
                                        "Punch3",
                                        "EvolutionMoment",
                                        "ExplosionEvolution",
                                        "Launch",
                                        "CallMonster",
                                        "ComeBack",
                                        "Gotcha !",
                                        "LaserSummon",
                                        "LaserTouchWall",
                                        "LaserTouchMonster",
                                        "Woosh"};
    for (int i = 0; i < 12; ++i) effects.push_back("Monster" + std::to_string(i));
    for (const std::string& name : effects) {
        const sfxgen::Sound* s = Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_FALSE(s->music) << name;
    }
    const sfxgen::Sound* theme = Find("MainTheme");
    ASSERT_NE(theme, nullptr);
    EXPECT_TRUE(theme->music);
    EXPECT_EQ(Decoded().size(), CommittedBook().sounds.size()) << "every WAV reads back";
}

TEST(SoundParameters, EveryRenderedSoundIsAudibleUnclippedAndOfAFittingLength) {
    const auto& book = CommittedBook();
    for (const sfxgen::Sound& s : book.sounds) {
        SCOPED_TRACE(s.name);
        const auto it = Decoded().find(s.name);
        ASSERT_NE(it, Decoded().end());
        const PcmData& pcm = it->second;
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_EQ(pcm.sampleRate, book.sampleRate);
        if (s.music) {
            EXPECT_GE(pcm.duration(), 20.f);
            EXPECT_LE(pcm.duration(), 40.f);
            EXPECT_NEAR(pcm.duration(), s.LoopSeconds(), 1e-3f) << "a loop is exactly its bars";
        } else {
            EXPECT_GT(pcm.duration(), 0.05f);
            EXPECT_LT(pcm.duration(), 4.f) << "effects are short";
        }
        int peak = 0;
        for (int16_t v : pcm.samples) peak = std::max(peak, std::abs(int(v)));
        EXPECT_LE(peak, int(book.peak * 32767.f) + 1) << "headroom below full scale";
        EXPECT_GT(peak, int(0.5f * book.peak * 32767.f));
        EXPECT_GT(Rms(pcm.samples), 0.05f) << "not silent";
        // Starts promptly: an effect that begins with a long silence feels late in game.
        EXPECT_GT(Rms(pcm.samples, 0, size_t(0.05f * float(pcm.sampleRate))), 0.005f);
    }
}

TEST(SoundParameters, NoTwoSoundsAreTheSame) {
    // Normalised correlation of the opening 0.3 s: near copies (two monsters with one voice)
    // correlate strongly.
    const auto& all = Decoded();
    for (auto a = all.begin(); a != all.end(); ++a)
        for (auto b = std::next(a); b != all.end(); ++b) {
            const size_t n = std::min({a->second.samples.size(), b->second.samples.size(),
                                       size_t(0.3f * float(a->second.sampleRate))});
            double ab = 0, aa = 0, bb = 0;
            for (size_t i = 0; i < n; ++i) {
                const double x = a->second.samples[i], y = b->second.samples[i];
                ab += x * y;
                aa += x * x;
                bb += y * y;
            }
            EXPECT_LT(std::abs(ab) / std::sqrt(aa * bb + 1e-9), 0.8)
                << a->first << " and " << b->first;
        }
}

TEST(SoundParameters, MusicLoopHasNoClickAtTheSeam) {
    const PcmData& pcm = Decoded().at("MainTheme");
    const auto& s = pcm.samples;
    // The jump from the last sample to the first must look like any other step of the signal.
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    const int typical = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::abs(s.front() - s.back()), typical);
    // And the end is not a fade-out: the last and first half-second are about as loud.
    const size_t half = size_t(pcm.sampleRate / 2);
    const float tail = Rms(s, s.size() - half, half), head = Rms(s, 0, half);
    EXPECT_GT(tail, 0.3f * head);
}

TEST(Synthesiser, NoteNamesGiveEqualTemperedFrequencies) {
    const std::pair<const char*, float> cases[] = {
        {"A4", 440.f},   {"A5", 880.f}, {"C4", 261.626f}, {"C#4", 277.183f}, {"Bb3", 233.082f},
        {"E2", 82.407f}, {"H4", 0.f},   {"A", 0.f},       {"A4x", 0.f},      {"", 0.f},
    };
    for (const auto& [name, hz] : cases)
        EXPECT_NEAR(sfxgen::NoteFrequency(name), hz, 0.01f) << name;
}

TEST(Synthesiser, OscillatorsSoundAtTheirFrequencyAndReleaseToSilence) {
    const sfxgen::Wave waves[] = {sfxgen::Wave::Sine, sfxgen::Wave::Square, sfxgen::Wave::Saw,
                                  sfxgen::Wave::Triangle};
    const int rate = 8000;
    for (sfxgen::Wave wave : waves) {
        sfxgen::Layer l;
        l.wave = wave;
        l.frequency = 200.f;
        l.length = 1.f;
        l.release = 0.1f;
        sfxgen::Synth synth(rate);
        std::vector<float> out;
        synth.Mix(l, out);
        ASSERT_GE(out.size(), size_t(1.1f * rate));
        // Rising zero crossings over the held second count the cycles.
        int cycles = 0;
        for (size_t i = 1000; i < size_t(rate) - 1000 + 1; ++i)
            cycles += out[i - 1] < 0.f && out[i] >= 0.f;
        EXPECT_NEAR(cycles, 200 * (rate - 2000) / rate, 2) << int(wave);
        EXPECT_NEAR(out.back(), 0.f, 1e-3f) << "released by the end";
    }
}

TEST(Synthesiser, PitchSlideReachesItsTarget) {
    sfxgen::Layer l;
    l.frequency = 100.f;
    l.frequencyEnd = 400.f;
    l.length = 2.f;
    const int rate = 8000;
    const std::vector<float> out = sfxgen::Synth(rate).Render(l, size_t(2 * rate));
    auto cyclesIn = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i) n += out[i - 1] < 0.f && out[i] >= 0.f;
        return n;
    };
    EXPECT_LT(cyclesIn(0, rate / 4), 40) << "starts low (about 100 Hz)";
    EXPECT_GT(cyclesIn(7 * rate / 4, 2 * rate), 85) << "ends high (about 400 Hz)";
}

TEST(SoundParameters, BrokenParametersAreRefusedNamingThePlace) {
    const std::pair<const char*, const char*> cases[] = {
        {R"([1, 2])", "must hold an object"},
        {R"({"tempo": 3})", "tempo: unknown key"},
        {R"({"effects": {"A": {"layers": [{"frq": 3}]}}})", "effects/A/layers/0/frq: unknown key"},
        {R"({"effects": {"A": {"layers": [{"wave": "pulse"}]}}})", "unknown wave 'pulse'"},
        {R"({"effects": {"A": {"layers": [{"freq": "Q4"}]}}})", "'Q4' is no note name"},
        {R"({"effects": {"A": {"layers": [{"attack": -1}]}}})", "attack: must not be negative"},
        {R"({"effects": {"A": {"layers": [{"sustain": 2}]}}})", "sustain: must be between 0 and 1"},
        {R"({"effects": {"A": {"layers": []}}})", "effects/A/layers: expected a non-empty array"},
        {R"({"effects": {"A": {}}})", "effects/A: an effect needs layers"},
        {R"({"effects": {"a/b": {"layers": [{}]}}})", "plain file name"},
        {R"({"effects": {"A": {"layers": [{}]}}, "musics": {"A": {"tracks": [{"notes": "x"}]}}})",
         "A: the name is used twice"},
        {R"({"musics": {"M": {"bars": 1, "tracks": [{"step": 1, "notes": "C4 D4 E4"}]}}})",
         "musics/M/tracks/0: its pattern of 3 steps does not fill the loop"},
        {R"({"musics": {"M": {"tracks": [{"notes": "C4 Z9"}]}}})", "'Z9' is neither a note"},
        {R"({"sampleRate": 100})", "sampleRate: must be between"},
    };
    for (const auto& [json, message] : cases)
        EXPECT_NE(ParseError(json).find(message), std::string::npos)
            << json << " -> " << ParseError(json);
}
