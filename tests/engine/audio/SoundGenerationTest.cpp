// The build-time synthesiser: the committed parameter file renders every sound the game names,
// as WAV files the engine's own decoder reads back; broken parameters are refused by place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioDecoder.h"
#include "tools/sfxgen/SoundBook.h"
#include "tools/sfxgen/Synth.h"
#include "tools/sfxgen/WavFile.h"

using namespace engine;

namespace {

// The book is parsed on the first call and kept in a function-local static, so pointers into it,
// such as those Find returns, stay valid for the whole run. A missing or malformed file makes the
// parser throw here, and the next caller tries again, since the static was not initialised.
const sfxgen::SoundBook& CommittedBook() {
    static const sfxgen::SoundBook book = [] {
        std::ifstream in(std::string(CUBETAMER_ASSETS) + "/Sounds/sfx.json");
        return sfxgen::SoundBook::Parse(nlohmann::json::parse(in));
    }();
    return book;
}

// Each committed sound rendered once and decoded back from its WAV bytes.
const std::map<std::string, PcmData>& Decoded() {
    // Rendering the whole book is slow, so the tests share one map, built by whichever test asks
    // first. The samples went through 16-bit encoding and decoding, so the checks see what the
    // engine would load rather than the synthesiser's floats.
    static const std::map<std::string, PcmData> all = [] {
        std::map<std::string, PcmData> out;
        const auto& book = CommittedBook();
        for (const sfxgen::Sound& s : book.sounds) {
            const auto bytes = sfxgen::WavFile::Encode(book.Render(s), book.sampleRate);
            std::string error;
            PcmData pcm;
            // A sound that fails to decode is left out of the map and its error text dropped. The
            // tests notice it by the map's size, a failed find, or at() throwing.
            if (AudioDecoder::DecodeWav(bytes, pcm, error)) out.emplace(s.name, std::move(pcm));
        }
        return out;
    }();
    return all;
}

// Root mean square of a range as a fraction of full scale: a square wave at 16384 gives 0.5. A
// range running past the end is cut short, and an empty one gives 0.
float Rms(const std::vector<int16_t>& s, size_t from = 0, size_t count = SIZE_MAX) {
    // SIZE_MAX stands for "to the end" and is handled apart because from + count would wrap round:
    // 100 + SIZE_MAX is 99, which would leave the range empty.
    const size_t end = std::min(s.size(), count == SIZE_MAX ? s.size() : from + count);
    double sum = 0;
    for (size_t i = from; i < end; ++i) sum += double(s[i]) * s[i];
    return end > from ? float(std::sqrt(sum / double(end - from)) / 32768.0) : 0.f;
}

// Exact, case-sensitive lookup in file order. The result points into the shared book, or is null
// when no sound has that name.
const sfxgen::Sound* Find(const std::string& name) {
    for (const auto& s : CommittedBook().sounds)
        if (s.name == name) return &s;
    return nullptr;
}

// Power of `x` at `hz` over [from, from + count) through a Hann window (Goertzel).
template <typename T>
double PowerAt(const std::vector<T>& x, float hz, int rate, size_t from, size_t count) {
    const double w = 2.0 * std::numbers::pi * hz / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    // Cuts the frame to what the signal holds without letting the unsigned subtraction wrap. With
    // 100 samples, from 90 and count 20 leave 10; from 150 leaves 0, and the power is then 0.
    count = std::min(count, x.size() - std::min(x.size(), from));
    for (size_t i = 0; i < count; ++i) {
        const double hann =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(count));
        // The Goertzel recurrence: a resonator tuned to hz is fed the windowed samples and needs
        // only its last two states. The window fades the frame's edges to zero, so a loud tone
        // elsewhere leaks little into this frequency.
        const double s0 = double(x[from + i]) * hann + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The squared magnitude follows from the two final states alone, so no sine or complex
    // arithmetic is needed.
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// Summed power on a 25 Hz grid over [lo, hi).
template <typename T>
double BandPower(const std::vector<T>& x, float lo, float hi, int rate, size_t from, size_t count) {
    double sum = 0;
    for (float f = lo; f < hi; f += 25.f) sum += PowerAt(x, f, rate, from, count);
    return sum;
}

// The frequency (on a 10 Hz grid) in [lo, hi) where the frame is loudest.
template <typename T>
float LoudestFrequency(const std::vector<T>& x, float lo, float hi, int rate, size_t from,
                       size_t count) {
    float best = lo;
    // Starting below any real power lets the first frequency win at once, so a silent frame
    // returns lo. On a tie the lower frequency stays.
    double bestPower = -1;
    for (float f = lo; f < hi; f += 10.f) {
        const double p = PowerAt(x, f, rate, from, count);
        if (p > bestPower) {
            bestPower = p;
            best = f;
        }
    }
    return best;
}

// Start of the loudest `window` samples, searched in half-window steps.
size_t LoudestWindow(const std::vector<int16_t>& s, size_t window) {
    size_t best = 0;
    float bestRms = -1.f;
    for (size_t at = 0; at + window <= s.size(); at += window / 2) {
        const float r = Rms(s, at, window);
        if (r > bestRms) {
            bestRms = r;
            best = at;
        }
    }
    return best;
}

// Normalised autocorrelation of a frame at its most self-similar lag in [minLag, maxLag];
// near 1 for a steady pitch, low for noise. `lag` receives that lag.
double Periodicity(const std::vector<int16_t>& s, size_t from, size_t count, size_t minLag,
                   size_t maxLag, size_t* lag = nullptr) {
    // Tries each lag and keeps the best correlation, which lies between -1 and 1. The caller turns
    // the lag into a pitch as sampleRate / lag, so minLag sets the highest pitch that can be found
    // and maxLag the lowest.
    double best = -1;
    for (size_t l = minLag; l <= maxLag; ++l) {
        double ab = 0, aa = 0, bb = 0;
        // Both samples of a pair must lie inside the frame, so longer lags compare fewer pairs.
        // Dividing by the energy of the two compared stretches keeps short and long lags
        // comparable.
        for (size_t i = from; i + l < from + count && i + l < s.size(); ++i) {
            ab += double(s[i]) * s[i + l];
            aa += double(s[i]) * s[i];
            bb += double(s[i + l]) * s[i + l];
        }
        // The small constant keeps a silent frame from dividing zero by zero; its correlation is
        // then 0.
        const double r = ab / std::sqrt(aa * bb + 1e-9);
        // The strict comparison keeps the shortest of equally good lags, so an exact repeat at two
        // periods does not replace the first and halve the pitch.
        if (r > best) {
            best = r;
            if (lag) *lag = l;
        }
    }
    return best;
}

// Signed distance: 200 to 400 Hz is 12, 400 to 200 Hz is -12. Both frequencies must be above 0.
float Semitones(float from, float to) {
    return 12.f * std::log2(to / from);
}

// Level of each whole `window` samples in turn.
std::vector<float> Levels(const std::vector<int16_t>& s, size_t window) {
    std::vector<float> level;
    // A remainder shorter than the window is dropped, so the last entry may end a little before
    // the sound does. A sound shorter than one window gives an empty list.
    for (size_t at = 0; at + window <= s.size(); at += window) level.push_back(Rms(s, at, window));
    return level;
}

// The loudest frequency in [lo, hi) (on a 20 Hz grid) and its power, over 20 ms frames every
// 10 ms.
struct ToneFrame {
    // The time is where the frame starts, not its middle.
    float seconds, hz;
    double power;
};
std::vector<ToneFrame> ToneTrack(const PcmData& pcm, float lo, float hi) {
    const size_t frame = size_t(pcm.sampleRate / 50);
    std::vector<ToneFrame> track;
    for (size_t at = 0; at + frame <= pcm.samples.size(); at += frame / 2) {
        // With the power at -1 the first frequency tried replaces this entry, so a silent frame
        // ends up at lo with no power. Its frequency means nothing; Tones drops such frames by
        // their power.
        ToneFrame best{float(at) / float(pcm.sampleRate), lo, -1.0};
        for (float f = lo; f < hi; f += 20.f) {
            const double p = PowerAt(pcm.samples, f, pcm.sampleRate, at, frame);
            if (p > best.power) best = {best.seconds, f, p};
        }
        track.push_back(best);
    }
    return track;
}

// The tones of a track: runs of frames at `floor` of the loudest frame's power or more whose
// frequency glides (under 10 % a frame); a jump starts the next tone. Runs under three frames are
// the cross-over between two notes, not a note.
struct Tone {
    // The end includes the whole 20 ms of the last frame, while frames start 10 ms apart. Two
    // tones split by a mere jump in pitch therefore overlap by about 10 ms, and a start later than
    // the previous end proves a real gap.
    float start, end;  // seconds
    float firstHz, lastHz;
    float seconds() const { return end - start; }
};
// The floor is a share of power, not of amplitude: 0.05 keeps frames down to about 13 dB below the
// loudest one. It is relative to this track, so the overall level of the sound does not matter.
std::vector<Tone> Tones(const std::vector<ToneFrame>& track, double floor) {
    double top = 0;
    for (const ToneFrame& f : track) top = std::max(top, f.power);
    std::vector<Tone> tones;
    size_t first = 0;
    bool sounding = false;
    // Takes the index just past the run. A run over frames 4 to 6 closes with end 7: it starts at
    // 40 ms, its last frame starts at 60 ms, and so it ends at 80 ms. Short runs are discarded,
    // but sounding is cleared either way.
    const auto close = [&](size_t end) {
        if (end - first >= 3)
            tones.push_back({track[first].seconds, track[end - 1].seconds + 0.02f, track[first].hz,
                             track[end - 1].hz});
        sounding = false;
    };
    for (size_t i = 0; i < track.size(); ++i) {
        const bool loud = track[i].power >= floor * top;
        // The previous frame exists whenever sounding is set, because no tone can be open at index
        // 0. From 1000 Hz, a next frame at 1080 Hz continues the tone and one at 1120 Hz ends it.
        if (sounding && (!loud || std::abs(track[i].hz / track[i - 1].hz - 1.f) >= 0.1f)) close(i);
        // Must come after the closing test: when a jump has just closed a tone, the same frame
        // opens the next one, so no frame is lost between two joined notes.
        if (loud && !sounding) {
            first = i;
            sounding = true;
        }
    }
    // A tone still sounding in the last frame has no later frame to close it.
    if (sounding) close(track.size());
    return tones;
}

// An empty result means the parameters were accepted. Only std::runtime_error is caught; the JSON
// library's own exceptions derive from std::exception, so text that is not JSON at all escapes and
// fails the calling test instead of passing for a refusal.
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
    // Names must match the parameter file to the letter, including the space in "Gotcha !".
    // Numbered families are appended by the loops below.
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
                                        "Woosh",
                                        "TrainerBattleMan",
                                        "TrainerBattleWoman",
                                        "TrainerLaunchMan1",
                                        "TrainerLaunchMan2",
                                        "TrainerLaunchWoman1",
                                        "TrainerLaunchWoman2",
                                        "PublicEnjoy",
                                        "PublicEnjoyLittle",
                                        "BattleIntro",
                                        "TradeVoice",
                                        "TradeConfirmed",
                                        "SmokePuff",
                                        "SafariStart",
                                        "SafariEnd",
                                        "PotionBreak",
                                        "Shock",
                                        "HealPop",
                                        "FireBoom",
                                        "Iceboom",
                                        "EvolutionSuccess",
                                        "Egglosion",
                                        "EggAlive"};
    // Monster numbers run from 0 to 28, whereas the defeat voices below count from 1 to 3.
    for (int i = 0; i < 29; ++i) effects.push_back("Monster" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) {
        effects.push_back("ManDefeat" + std::to_string(i));
        effects.push_back("WomanDefeat" + std::to_string(i));
    }
    for (const std::string& name : effects) {
        const sfxgen::Sound* s = Find(name);
        // This has to stop the test, because the next check reads through the pointer.
        ASSERT_NE(s, nullptr) << name;
        EXPECT_FALSE(s->music) << name;
    }
    const sfxgen::Sound* theme = Find("MainTheme");
    ASSERT_NE(theme, nullptr);
    EXPECT_TRUE(theme->music);
    // Decoded leaves out sounds that fail to decode and keeps one entry per name, so equal sizes
    // mean neither happened.
    EXPECT_EQ(Decoded().size(), CommittedBook().sounds.size()) << "every WAV reads back";
}

TEST(SoundParameters, EveryRenderedSoundIsAudibleUnclippedAndOfAFittingLength) {
    const auto& book = CommittedBook();
    for (const sfxgen::Sound& s : book.sounds) {
        SCOPED_TRACE(s.name);
        const auto it = Decoded().find(s.name);
        // Stops at a sound that did not decode, since everything after it reads the samples.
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
        double sum = 0;
        for (int16_t v : pcm.samples) {
            // Widening to int first lets -32768 become 32768, which a 16-bit value cannot hold.
            peak = std::max(peak, std::abs(int(v)));
            sum += v;
        }
        // A sound's own peak replaces the book's when it is above 0. A cap of 0.5 allows samples
        // up to 16384: 16383.5 cut to 16383, plus one step for rounding in the encoder.
        const float cap = s.peak > 0.f ? s.peak : book.peak;
        EXPECT_LE(peak, int(cap * 32767.f) + 1) << "headroom below full scale";
        // 0.002 of full scale is about 65 sample steps on average over the whole sound.
        EXPECT_LT(std::abs(sum / double(pcm.samples.size())) / 32768.0, 0.002) << "no DC offset";
        // As loud as the others (its short-term loudness at the book's, or its own), or as loud
        // as its peak lets it be, within a few dB.
        std::vector<float> wave(pcm.samples.size());
        // Back to floats around -1 to 1, so that the loudness is measured on the same scale the
        // book's targets use.
        for (size_t i = 0; i < wave.size(); ++i) wave[i] = pcm.samples[i] / 32768.f;
        const float loudness = sfxgen::SoundBook::ShortTermLoudness(wave, pcm.sampleRate);
        // Zero means the sound sets no loudness of its own and follows the book.
        const float wanted = s.loudness != 0.f ? s.loudness : book.loudness;
        // The tolerance is lopsided: nothing should exceed its target by more than half a unit,
        // but a sound with sharp peaks may fall short because the peak cap stops it from being
        // raised further.
        EXPECT_LE(loudness, wanted + 0.5f);
        EXPECT_GE(loudness, wanted - 4.f) << "a few dB below at most";
        EXPECT_GT(Rms(pcm.samples), 0.02f) << "not silent";
        if (!s.music) {
            // No silent tail: the last 20 ms still sound (above -60 dB of the peak).
            const size_t last = size_t(0.02f * float(pcm.sampleRate));
            int loudestOfTheEnd = 0;
            // Taking the smaller of the two lengths keeps the unsigned subtraction from wrapping
            // when a sound is shorter than 20 ms.
            for (size_t i = pcm.samples.size() - std::min(last, pcm.samples.size());
                 i < pcm.samples.size(); ++i)
                loudestOfTheEnd = std::max(loudestOfTheEnd, std::abs(int(pcm.samples[i])));
            // A factor of 0.001 is -60 dB. With a cap of 0.8, at least one of the last samples
            // must reach 26.
            EXPECT_GE(loudestOfTheEnd, int(cap * 32767.f * 0.001f)) << "a silent tail";
        }
        // Starts promptly: an effect that begins with a long silence feels late in game.
        EXPECT_GT(Rms(pcm.samples, 0, size_t(0.05f * float(pcm.sampleRate))), 0.005f);
    }
}

TEST(SoundParameters, NoTwoSoundsAreTheSame) {
    // Normalised correlation of the opening 0.3 s: near copies (two monsters with one voice)
    // correlate strongly.
    const auto& all = Decoded();
    // The inner loop starts after the outer one's sound, so each pair is compared once and no
    // sound is compared with itself. The music takes part too.
    for (auto a = all.begin(); a != all.end(); ++a)
        for (auto b = std::next(a); b != all.end(); ++b) {
            // The shorter sound sets the length, so both are read only where they have samples.
            const size_t n = std::min({a->second.samples.size(), b->second.samples.size(),
                                       size_t(0.3f * float(a->second.sampleRate))});
            // The samples are compared with their starts aligned and no shift is tried. Dividing
            // by both energies makes a quieter copy score as high as an exact one, and the
            // absolute value below also catches a copy with its sign turned.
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

TEST(SoundParameters, LevelSoundsLastWhatTheirMomentNeeds) {
    // Both limits are inclusive and apply to the decoded length, after rendering has trimmed or
    // released the sound.
    const struct {
        const char* name;
        float shortest, longest;  // seconds
    } cases[] = {
        {"TrainerBattleMan", 0.6f, 1.3f},
        {"TrainerBattleWoman", 0.6f, 1.3f},
        {"TrainerLaunchMan1", 0.2f, 0.5f},
        {"TrainerLaunchMan2", 0.2f, 0.5f},
        {"TrainerLaunchWoman1", 0.2f, 0.5f},
        {"TrainerLaunchWoman2", 0.2f, 0.5f},
        {"ManDefeat1", 0.4f, 1.2f},
        {"ManDefeat2", 0.4f, 1.2f},
        {"ManDefeat3", 0.4f, 1.2f},
        {"WomanDefeat1", 0.4f, 1.2f},
        {"WomanDefeat2", 0.4f, 1.2f},
        {"WomanDefeat3", 0.4f, 1.2f},
        {"PublicEnjoy", 2.5f, 4.f},
        {"PublicEnjoyLittle", 1.f, 1.5f},
        {"BattleIntro", 2.f, 3.f},
        {"TradeVoice", 0.8f, 1.3f},
        {"TradeConfirmed", 0.6f, 1.2f},
        {"SmokePuff", 0.4f, 0.7f},
        {"SafariStart", 0.6f, 1.2f},
        {"SafariEnd", 0.6f, 1.2f},
        {"PotionBreak", 0.25f, 0.6f},
        {"Shock", 0.25f, 0.6f},
        {"HealPop", 0.4f, 0.9f},
        {"FireBoom", 0.5f, 1.2f},
        {"Iceboom", 0.4f, 1.f},
        {"EvolutionSuccess", 1.5f, 2.5f},
        {"Egglosion", 1.f, 1.4f},
        {"EggAlive", 0.8f, 1.5f},
    };
    for (const auto& c : cases) {
        const auto it = Decoded().find(c.name);
        // The lookup result is read right after this, so a missing sound ends the test here with
        // its name.
        ASSERT_NE(it, Decoded().end()) << c.name;
        EXPECT_GE(it->second.duration(), c.shortest) << c.name;
        EXPECT_LE(it->second.duration(), c.longest) << c.name;
    }
    // Between rounds the stands only stir: the small reaction is quieter than the big one.
    EXPECT_LT(Rms(Decoded().at("PublicEnjoyLittle").samples),
              0.8f * Rms(Decoded().at("PublicEnjoy").samples));
}

TEST(SoundParameters, MonsterCriesLastABreathAndDeepenWithEachForm) {
    // Power-weighted mean of log-frequency over the loudest 100 ms: where a cry's sound sits.
    const auto registerHz = [](const PcmData& pcm) {
        // A tenth of a second, both for finding the loudest stretch and for measuring it, so the
        // register is taken where the cry is strongest and not from its attack or tail.
        const size_t frame = size_t(pcm.sampleRate / 10);
        const size_t at = LoudestWindow(pcm.samples, frame);
        double weighted = 0, total = 0;
        // Steps of 10 % give about seven points to every octave, so high octaves do not outweigh
        // low ones merely by being wider in hertz.
        for (float hz = 40.f; hz < 10000.f; hz *= 1.1f) {
            const double p = PowerAt(pcm.samples, hz, pcm.sampleRate, at, frame);
            // Averaging logarithms matches how pitch is heard: equal power at 100 and 400 Hz gives
            // 200 Hz, where a plain mean would give 250.
            weighted += p * std::log2(hz);
            total += p;
        }
        return float(std::exp2(weighted / total));
    };
    // Each evolution line, first form first: every later form sounds lower and bigger.
    const std::vector<std::vector<int>> lines = {
        {12, 13, 14}, {15, 16, 17}, {18, 19, 20}, {21, 22, 23}, {24, 25}, {26, 27}, {28}};
    for (const auto& line : lines) {
        // Reset for each line, so the first form of one line is not compared with the last form of
        // another.
        float previous = 0.f;
        for (size_t k = 0; k < line.size(); ++k) {
            const std::string name = "Monster" + std::to_string(line[k]);
            SCOPED_TRACE(name);
            const auto it = Decoded().find(name);
            ASSERT_NE(it, Decoded().end());
            EXPECT_GE(it->second.duration(), 0.4f);
            EXPECT_LE(it->second.duration(), 1.f);
            const float hz = registerHz(it->second);
            if (k > 0) {
                // A later form must sit at least two semitones lower: after 400 Hz, 356 Hz passes
                // and 360 Hz does not.
                EXPECT_LE(Semitones(previous, hz), -2.f) << previous << " -> " << hz;
            }
            // Each form is compared with the one just before it, so the drop is required at every
            // step and not only from first to last.
            previous = hz;
        }
    }
}

TEST(SoundParameters, VoicesSpeakInTheirRegisterThroughFormants) {
    // On the loudest 40 ms of each line: the pitch sits in the voice's register, and the
    // loudest partial is a formant above the fundamental, as in speech; a bare oscillator is
    // loudest at its fundamental (saw, square) or has nothing else (sine).
    const struct {
        const char* name;
        float lowest, highest;  // Hz
    } man{"Man", 100.f, 170.f}, woman{"Woman", 190.f, 300.f}, merchant{"Merchant", 75.f, 140.f};
    const std::pair<const char*, const decltype(man)*> voices[] = {
        {"TrainerBattleMan", &man},
        {"TrainerBattleWoman", &woman},
        {"TrainerLaunchMan1", &man},
        {"TrainerLaunchMan2", &man},
        {"TrainerLaunchWoman1", &woman},
        {"TrainerLaunchWoman2", &woman},
        {"ManDefeat1", &man},
        {"ManDefeat2", &man},
        {"ManDefeat3", &man},
        {"WomanDefeat1", &woman},
        {"WomanDefeat2", &woman},
        {"WomanDefeat3", &woman},
        {"TradeVoice", &merchant},
    };
    // The same checks run for every voice; only the allowed pitch range comes from the table.
    for (const auto& [name, voice] : voices) {
        SCOPED_TRACE(name);
        const PcmData& pcm = Decoded().at(name);
        // 40 ms holds more than three periods even at 80 Hz, enough for the correlation to compare
        // whole periods, yet is short enough that the pitch hardly moves.
        const size_t frame = size_t(0.04f * float(pcm.sampleRate));
        const size_t at = LoudestWindow(pcm.samples, frame);
        // Filled in by Periodicity below and then used for the pitch. The searched lags cover 80
        // to 400 Hz.
        size_t lag = 0;
        EXPECT_GT(Periodicity(pcm.samples, at, frame, size_t(pcm.sampleRate / 400),
                              size_t(pcm.sampleRate / 80), &lag),
                  0.5)
            << "voiced, not noise";
        // The lag is one period in samples: at 44100 Hz a lag of 300 gives 147 Hz.
        const float pitch = float(pcm.sampleRate) / float(lag);
        EXPECT_GE(pitch, voice->lowest) << voice->name;
        EXPECT_LE(pitch, voice->highest) << voice->name;
        const float formant =
            LoudestFrequency(pcm.samples, 60.f, 4000.f, pcm.sampleRate, at, frame);
        // At a pitch of 120 Hz the loudest frequency must be above 180 Hz, which rules out the
        // fundamental but accepts the second harmonic at 240 Hz.
        EXPECT_GT(formant, 1.5f * pitch) << "loudest at " << formant << " Hz, pitch " << pitch;
        // Reference power for the next check, which wants at least 2 % of it above 1 kHz.
        const double all = BandPower(pcm.samples, 60.f, 6000.f, pcm.sampleRate, at, frame);
        EXPECT_GT(BandPower(pcm.samples, 1000.f, 6000.f, pcm.sampleRate, at, frame), 0.02 * all)
            << "resonances above the first formant";
    }
}

TEST(SoundParameters, CrowdIsBroadbandNoiseThatSwellsAndFades) {
    for (const char* name : {"PublicEnjoy", "PublicEnjoyLittle"}) {
        SCOPED_TRACE(name);
        const PcmData& pcm = Decoded().at(name);
        // Levels are taken every 100 ms, long enough to smooth the noise's own flutter and leave
        // the slow swell.
        const size_t window = size_t(pcm.sampleRate / 10);
        std::vector<float> level;
        for (size_t at = 0; at + window <= pcm.samples.size(); at += window)
            level.push_back(Rms(pcm.samples, at, window));
        // Guards the indexing below and leaves room after the peak for the longer frame measured
        // there.
        ASSERT_GE(level.size(), size_t(8));
        const size_t loudest = size_t(std::max_element(level.begin(), level.end()) - level.begin());
        const float top = level[loudest];
        // Swells: the peak comes after the first tenth, well above the opening.
        EXPECT_GE(loudest, std::max<size_t>(2, level.size() / 10));
        // The first 100 ms may reach at most 70 % of the peak, so a roar that starts at full
        // strength fails.
        EXPECT_LT(level.front(), 0.7f * top);
        // And fades: after the peak the level falls to a whisper, no sudden stop.
        EXPECT_LT(level.back(), 0.2f * top);
        // With 12 windows the peak may be no later than index 7, which leaves time for the fade.
        EXPECT_LE(loudest, level.size() * 6 / 10);
        // Broadband: each octave from 300 Hz to 2.4 kHz carries a fair share of the roar.
        const size_t frame = size_t(pcm.sampleRate / 5);
        const size_t at = loudest * window;
        const double all = BandPower(pcm.samples, 150.f, 6000.f, pcm.sampleRate, at, frame);
        // Each band is held to at least 8 % of the power between 150 Hz and 6 kHz, so one booming
        // or hissing band cannot carry the sound alone.
        for (const auto& [lo, hi] : {std::pair{300.f, 600.f}, {600.f, 1200.f}, {1200.f, 2400.f}})
            EXPECT_GT(BandPower(pcm.samples, lo, hi, pcm.sampleRate, at, frame), 0.08 * all)
                << lo << "-" << hi << " Hz";
        // Noise, not one voice: no pitch period repeats strongly.
        EXPECT_LT(Periodicity(pcm.samples, at, frame / 4, size_t(pcm.sampleRate / 500),
                              size_t(pcm.sampleRate / 80)),
                  0.5);
    }
}

TEST(SoundParameters, TraderGreetingLiftsToItsStressAndSettlesLow) {
    // "Hel-lo the-re!" is sung more than said: the pitch climbs to the stressed syllable well
    // inside the line, then comes down below where it began.
    const PcmData& pcm = Decoded().at("TradeVoice");
    const size_t frame = size_t(0.04f * float(pcm.sampleRate));
    // The reference for "voiced": frames below 30 % of this level are skipped, because the pitch
    // of a gap or a dying tail is unreliable.
    const float top = Rms(pcm.samples, LoudestWindow(pcm.samples, frame), frame);
    std::vector<float> pitch;  // Hz, of each voiced frame in turn
    for (size_t at = 0; at + frame <= pcm.samples.size(); at += frame / 2) {
        if (Rms(pcm.samples, at, frame) < 0.3f * top) continue;
        size_t lag = 0;
        // Pitches down to 70 Hz: the line ends low, and under 140 Hz no second period fits in
        // the search to be mistaken for the first.
        if (Periodicity(pcm.samples, at, frame, size_t(pcm.sampleRate / 400),
                        size_t(pcm.sampleRate / 70), &lag) < 0.8)
            continue;
        // Skipped frames leave no entry, so an index counts voiced frames and is not a time.
        pitch.push_back(float(pcm.sampleRate) / float(lag));
    }
    // Frames start 20 ms apart, so 20 of them mean at least 0.4 s of clear pitch. It also guards
    // front() and back() below.
    ASSERT_GE(pitch.size(), size_t(20)) << "voiced most of the way";
    // The first frame with the highest pitch. With 20 voiced frames it must lie between indexes 5
    // and 15.
    const size_t peak = size_t(std::max_element(pitch.begin(), pitch.end()) - pitch.begin());
    EXPECT_GT(peak, pitch.size() / 5) << "the stress comes after the opening";
    EXPECT_LT(peak, pitch.size() * 4 / 5) << "and before the close";
    // Four semitones is a ratio of about 1.26, for example from 100 up to 126 Hz. The fall
    // afterwards must be at least as large.
    EXPECT_GE(Semitones(pitch.front(), pitch[peak]), 4.f) << pitch.front() << " -> " << pitch[peak];
    EXPECT_GE(Semitones(pitch.back(), pitch[peak]), 4.f) << pitch[peak] << " -> " << pitch.back();
    EXPECT_LT(pitch.back(), pitch.front());
}

TEST(SoundParameters, DealChimeClimbsInHeldNotesThenSparkles) {
    const PcmData& pcm = Decoded().at("TradeConfirmed");
    // The search stops at 2200 Hz, well below the 3 kHz where the glitter is measured, so the
    // sparkle cannot be taken for a note.
    const std::vector<Tone> notes = Tones(ToneTrack(pcm, 800.f, 2200.f), 0.05);
    ASSERT_GE(notes.size(), size_t(2));
    // More than three would mean that a note was split by a jump or that something else rings in
    // this range.
    ASSERT_LE(notes.size(), size_t(3));
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        // Half a semitone is about 3 %. At 1000 Hz that allows one 20 Hz grid step (0.34
        // semitones) but not two (0.68).
        EXPECT_NEAR(Semitones(notes[i].firstHz, notes[i].lastHz), 0.f, 0.5f) << "a chime holds";
        if (i == 0) continue;
        EXPECT_GE(notes[i].start, notes[i - 1].start + 0.05f) << "struck one after another";
        EXPECT_GE(Semitones(notes[i - 1].firstHz, notes[i].firstHz), 2.f) << "each a step up";
    }
    // Frames start every 10 ms, so the first note must already be found in one of the first three.
    EXPECT_LT(notes.front().start, 0.03f) << "the first strikes at once";
    EXPECT_GT(notes.back().seconds(), 2.f * notes.front().seconds()) << "the last rings on";
    // The coin and the sparkle glitter above the chime once its last note has struck, and not
    // before.
    const int rate = pcm.sampleRate;
    const size_t window = size_t(rate / 5);
    // The share of power above 3 kHz, not the amount, so a louder last note does not pass for more
    // glitter.
    const auto glitter = [&](size_t at) {
        return BandPower(pcm.samples, 3000.f, 8000.f, rate, at, window) /
               BandPower(pcm.samples, 300.f, 8000.f, rate, at, window);
    };
    const double before = glitter(0), after = glitter(size_t(notes.back().start * float(rate)));
    EXPECT_GT(after, 0.05) << "before " << before;
    // The absolute limit above could be met by a chime that is bright throughout; this one
    // requires the brightness to arrive with the last note.
    EXPECT_GT(after, 5.0 * before);
    // Its end (the silence after it trimmed away) is its ring dying out.
    const std::vector<float> level = Levels(pcm.samples, size_t(rate / 50));
    EXPECT_LT(level.back(), 0.1f * *std::max_element(level.begin(), level.end())) << "rings out";
}

TEST(SoundParameters, SmokePuffIsOneSoftUnpitchedBurst) {
    const PcmData& pcm = Decoded().at("SmokePuff");
    const int rate = pcm.sampleRate;
    // Windows of 50 ms: fine enough to place the peak, long enough that the noise does not look
    // like a second puff. The fall check below still allows 30 % growth from one window to the
    // next for random wobble.
    const std::vector<float> level = Levels(pcm.samples, size_t(rate / 20));
    ASSERT_GE(level.size(), size_t(8));
    const size_t loudest = size_t(std::max_element(level.begin(), level.end()) - level.begin());
    const float top = level[loudest];
    EXPECT_LE(loudest, size_t(1)) << "puffs within the first 100 ms";
    // One puff: from its peak the level only falls away, it never swells into a second.
    for (size_t i = loudest + 1; i < level.size(); ++i)
        EXPECT_LT(level[i], 1.3f * level[i - 1]) << "at " << i * 50 << " ms";
    EXPECT_LT(level.back(), 0.1f * top) << "fades out, no sudden stop";
    // Soft: a muffled burst of air, not a hiss nor a bang with a pitch.
    const size_t frame = size_t(rate / 10), at = loudest * size_t(rate / 20);
    // At least 80 % of the power must lie below 1500 Hz.
    EXPECT_GT(BandPower(pcm.samples, 60.f, 1500.f, rate, at, frame),
              0.8 * BandPower(pcm.samples, 60.f, 8000.f, rate, at, frame));
    // A quarter of the frame is 25 ms, twice the longest lag searched (80 Hz, 12.5 ms), so even
    // that lag compares half the stretch with the other half.
    EXPECT_LT(Periodicity(pcm.samples, at, frame / 4, size_t(rate / 500), size_t(rate / 80)), 0.5);
}

TEST(SoundParameters, SafariOpensWithRisingCallsAndClosesWithTwoBlasts) {
    // The start: a bird's call of three whoops, each swooping up and starting above the last, the
    // third drawn out into a warble.
    const std::vector<Tone> calls =
        Tones(ToneTrack(Decoded().at("SafariStart"), 1000.f, 4000.f), 0.05);
    // The exact count checks the splitting too: a warble that moved 10 % within 10 ms would be cut
    // into extra tones, and a missing pause could merge two calls.
    ASSERT_EQ(calls.size(), size_t(3));
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        // Compares only the first and last frame of the call, so wobble in between is allowed as
        // long as it ends higher.
        EXPECT_GE(Semitones(calls[i].firstHz, calls[i].lastHz), 2.f) << "swoops up";
        if (i == 0) continue;
        // Tones separated only by a jump in pitch overlap, so this requires quiet between the
        // calls.
        EXPECT_GT(calls[i].start, calls[i - 1].end) << "a breath between";
        EXPECT_GT(calls[i].firstHz, calls[i - 1].firstHz);
    }
    EXPECT_GT(calls[2].seconds(), 2.f * calls[1].seconds());
    // The end: a referee's short blast, then a long one that sags as the breath runs out.
    const std::vector<Tone> blasts =
        Tones(ToneTrack(Decoded().at("SafariEnd"), 1000.f, 4000.f), 0.05);
    ASSERT_EQ(blasts.size(), size_t(2));
    EXPECT_GT(blasts[1].start, blasts[0].end);
    EXPECT_GE(blasts[1].seconds(), 2.f * blasts[0].seconds());
    EXPECT_NEAR(Semitones(blasts[0].firstHz, blasts[0].lastHz), 0.f, 1.f) << "held";
    // From 2000 Hz the long blast must end at about 1834 Hz or lower, while the short one may
    // drift by a semitone at most.
    EXPECT_LE(Semitones(blasts[1].firstHz, blasts[1].lastHz), -1.5f) << "sags";
}

TEST(SoundParameters, MusicLoopHasNoClickAtTheSeam) {
    const PcmData& pcm = Decoded().at("MainTheme");
    const auto& s = pcm.samples;
    // The jump from the last sample to the first must look like any other step of the signal.
    std::vector<int> steps;
    // The samples are promoted to int before subtracting, so even a full-scale jump does not
    // overflow.
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The step that 99.9 % of all steps stay at or below. Using the largest step instead would let
    // one rare click inside the music excuse a click at the seam.
    const int typical = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::abs(s.front() - s.back()), typical);
    // And the end is not a fade-out: the last and first half-second are about as loud.
    const size_t half = size_t(pcm.sampleRate / 2);
    // Needs at least half a second of music, or the unsigned subtraction would wrap.
    const float tail = Rms(s, s.size() - half, half), head = Rms(s, 0, half);
    EXPECT_GT(tail, 0.3f * head);
}

TEST(Synthesiser, NoteNamesGiveEqualTemperedFrequencies) {
    // A4 is the reference and each semitone is a factor of 2^(1/12): C4, nine below, is 440 x
    // 2^(-9/12) = 261.626. The last four must give 0: an unknown letter, a missing octave, a
    // trailing character and an empty name.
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
        // Starts empty on purpose: Mix must grow the buffer to hold the second of sound and its
        // 0.1 s release, at least 8800 samples.
        std::vector<float> out;
        synth.Mix(l, out);
        ASSERT_GE(out.size(), size_t(1.1f * rate));
        // Rising zero crossings over the held second count the cycles.
        int cycles = 0;
        // Leaves out 1000 samples at each end, where attack and release shape the wave. The 6000
        // steps in between hold 200 x 6000 / 8000 = 150 cycles.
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
    // Counts upward zero crossings, one per cycle of a sine, so the count over a stretch gives its
    // average frequency.
    auto cyclesIn = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i) n += out[i - 1] < 0.f && out[i] >= 0.f;
        return n;
    };
    // A quarter second at a steady 100 Hz has 25 cycles; 40 would mean an average of 160 Hz, so
    // the slide has hardly begun.
    EXPECT_LT(cyclesIn(0, rate / 4), 40) << "starts low (about 100 Hz)";
    // The last quarter second, samples 14000 to 16000. More than 85 cycles means an average above
    // 340 Hz, which leaves room for the pitch still rising there.
    EXPECT_GT(cyclesIn(7 * rate / 4, 2 * rate), 85) << "ends high (about 400 Hz)";
}

TEST(Synthesiser, FormantsPassTheHarmonicsNearTheirCentre) {
    // A 100 Hz saw through one narrow formant: its loudest harmonic is the one at the centre,
    // well above those an octave away. Unfiltered, the saw is loudest at its fundamental.
    const int rate = 16000;
    const size_t n = size_t(rate / 2);
    // An empty list leaves the saw unfiltered, which gives the baseline for the filtered renders.
    auto render = [&](std::vector<sfxgen::Formant> formants) {
        sfxgen::Layer l;
        l.wave = sfxgen::Wave::Saw;
        l.frequency = 100.f;
        l.length = 1.f;
        l.formants = std::move(formants);
        return sfxgen::Synth(rate).Render(l, size_t(rate));
    };
    auto loudestHarmonic = [&](const std::vector<float>& out) {
        int best = 0;
        double bestPower = -1;
        for (int k = 1; k <= 40; ++k) {
            // Reads half a second starting at 0.25 s, so the attack and the settling of the filter
            // stay out of the measurement. Forty harmonics reach 4000 Hz, below half the sample
            // rate.
            const double p = PowerAt(out, 100.f * float(k), rate, n / 2, n);
            if (p > bestPower) {
                bestPower = p;
                best = k;
            }
        }
        return best * 100;
    };
    EXPECT_EQ(loudestHarmonic(render({})), 100);
    // Each centre is a multiple of 100 Hz, so one harmonic of the saw falls right on it and the
    // expected answer is exact.
    for (float centre : {400.f, 1200.f, 2500.f}) {
        // The values are centre, end, width and gain; an end of 0 keeps the formant where it is.
        const std::vector<float> out = render({{centre, 0.f, 60.f, 1.f}});
        EXPECT_EQ(loudestHarmonic(out), int(centre)) << centre;
        const double at = PowerAt(out, centre, rate, n / 2, n);
        EXPECT_GT(at, 10.0 * PowerAt(out, centre / 2.f, rate, n / 2, n)) << centre;
        EXPECT_GT(at, 10.0 * PowerAt(out, centre * 2.f, rate, n / 2, n)) << centre;
    }
    // Two formants sum: both centres stand out over the valley between them.
    const std::vector<float> vowel = render({{700.f, 0.f, 60.f, 1.f}, {2200.f, 0.f, 60.f, 1.f}});
    // 1400 Hz is itself a harmonic of the saw, so there is real sound between the two centres for
    // the formants to hold down.
    const double valley = PowerAt(vowel, 1400.f, rate, n / 2, n);
    EXPECT_GT(PowerAt(vowel, 700.f, rate, n / 2, n), 10.0 * valley);
    EXPECT_GT(PowerAt(vowel, 2200.f, rate, n / 2, n), 10.0 * valley);
}

TEST(Synthesiser, FormantsGlideToTheirEndWithinTheGlideTime) {
    const int rate = 16000;
    sfxgen::Layer l;
    l.wave = sfxgen::Wave::Saw;
    l.frequency = 100.f;
    l.length = 1.f;
    // Two octaves up, from 500 to 2000 Hz. The saw offers a harmonic only every 100 Hz, so the
    // loudest one lies near the centre and not exactly on it, which the tolerances below allow
    // for.
    l.formants = {{500.f, 2000.f, 80.f, 1.f}};
    const size_t frame = size_t(rate / 10);
    auto centreAt = [&](const sfxgen::Layer& layer, float seconds) {
        const std::vector<float> out = sfxgen::Synth(rate).Render(layer, size_t(rate));
        return LoudestFrequency(out, 150.f, 3000.f, rate, size_t(seconds * float(rate)), frame);
    };
    // Over the whole held length by default: half-way through, it is half-way in octaves.
    EXPECT_NEAR(centreAt(l, 0.f), 500.f, 60.f);
    // The 100 ms frame starting at 0.45 s is centred on 0.5 s, where one of the two octaves is
    // done: 1000 Hz.
    EXPECT_NEAR(centreAt(l, 0.45f), 1000.f, 120.f);
    // This frame is centred on 0.95 s, where the centre has reached about 1866 Hz, hence the wider
    // tolerance.
    EXPECT_NEAR(centreAt(l, 0.9f), 2000.f, 150.f);
    // With a glide time, the end is reached early and held.
    l.formantGlide = 0.1f;
    // Without the shorter glide the centre would be only about 810 Hz here, so this tells the two
    // settings apart.
    EXPECT_NEAR(centreAt(l, 0.3f), 2000.f, 150.f);
    EXPECT_NEAR(centreAt(l, 0.8f), 2000.f, 150.f);
}

TEST(Synthesiser, NoiseThroughAFormantStaysInItsBand) {
    const int rate = 16000;
    sfxgen::Layer l;
    l.wave = sfxgen::Wave::Noise;
    l.frequency = float(rate);
    l.length = 1.f;
    // Rendered before the formant is added, from otherwise equal settings, so the formant is the
    // only difference between the two signals.
    const std::vector<float> white = sfxgen::Synth(rate).Render(l, size_t(rate));
    l.formants = {{1000.f, 0.f, 300.f, 1.f}};
    const std::vector<float> banded = sfxgen::Synth(rate).Render(l, size_t(rate));
    // A perfectly flat spectrum would score 12 of 276 grid points, about 0.04, so the limit of 0.1
    // leaves room for random variation.
    auto share = [&](const std::vector<float>& x) {
        return BandPower(x, 850.f, 1150.f, rate, 0, x.size()) /
               BandPower(x, 100.f, 7000.f, rate, 0, x.size());
    };
    EXPECT_LT(share(white), 0.1);
    EXPECT_GT(share(banded), 0.5);
}

TEST(Synthesiser, TremoloDipsTheLevelOncePerCycle) {
    const int rate = 8000;
    for (float depth : {1.f, 0.5f}) {
        sfxgen::Layer l;
        // Ten whole cycles fit in each 10 ms window, so the window levels follow the tremolo and
        // not the tone itself.
        l.frequency = 1000.f;
        l.length = 2.f;
        // Full sustain and no release keep the envelope from adding level changes that could be
        // counted as dips.
        l.sustain = 1.f;
        l.release = 0.f;
        l.tremoloRate = 2.f;
        l.tremoloDepth = depth;
        const std::vector<float> out = sfxgen::Synth(rate).Render(l, size_t(2 * rate));
        // Level over 10 ms windows; a dip is a window quieter than both neighbours.
        const size_t w = size_t(rate / 100);
        std::vector<float> level;
        for (size_t at = 0; at + w <= out.size(); at += w) {
            double sum = 0;
            for (size_t i = at; i < at + w; ++i) sum += double(out[i]) * out[i];
            level.push_back(float(std::sqrt(sum / double(w))));
        }
        std::vector<size_t> dips;
        // The comparison is strict on the left and not on the right, so a dip whose two lowest
        // windows are equal is counted once. The first and last windows have no second neighbour
        // and are left out.
        for (size_t i = 1; i + 1 < level.size(); ++i)
            if (level[i] < level[i - 1] && level[i] <= level[i + 1]) dips.push_back(i);
        // 2 Hz over 2 s: dips at 0.25, 0.75, 1.25 and 1.75 s.
        ASSERT_EQ(dips.size(), size_t(4)) << depth;
        for (size_t k = 0; k < dips.size(); ++k)
            EXPECT_NEAR(float(dips[k] * w) / float(rate), 0.25f + 0.5f * float(k), 0.02f);
        // The dips were already asserted to be four, so the first one can be read.
        const float full = *std::max_element(level.begin(), level.end()), low = level[dips[0]];
        // Depth is the share of level taken away at the bottom: depth 1 falls to silence, depth
        // 0.5 to half the full level.
        EXPECT_NEAR(low / full, 1.f - depth, 0.05f) << depth;
    }
}

TEST(Synthesiser, JitterWandersThePitchAroundItsFrequency) {
    const int rate = 16000;
    // Returns the length of each cycle in samples, measured between upward zero crossings. At
    // 16000 Hz a steady 200 Hz tone gives 80.
    auto periods = [&](float jitter, uint32_t seed) {
        sfxgen::Layer l;
        l.frequency = 200.f;
        l.length = 2.f;
        l.jitter = jitter;
        l.seed = seed;
        const std::vector<float> out = sfxgen::Synth(rate).Render(l, size_t(2 * rate));
        std::vector<size_t> rises;
        for (size_t i = 1; i < out.size(); ++i)
            if (out[i - 1] < 0.f && out[i] >= 0.f) rises.push_back(i);
        std::vector<float> p;
        for (size_t i = 1; i < rises.size(); ++i) p.push_back(float(rises[i] - rises[i - 1]));
        return p;
    };
    auto spread = [](const std::vector<float>& p) {
        return *std::max_element(p.begin(), p.end()) - *std::min_element(p.begin(), p.end());
    };
    const std::vector<float> steady = periods(0.f, 1), wavering = periods(0.05f, 1);
    // Crossings are found at whole samples, so even a steady tone may vary by one.
    EXPECT_LE(spread(steady), 1.f) << "samples";
    EXPECT_GE(spread(wavering), 3.f) << "samples (a period is 80)";
    // Around its frequency: about as many cycles, none beyond the jitter's reach.
    EXPECT_NEAR(float(wavering.size()), float(steady.size()), 0.03f * float(steady.size()));
    // A jitter of 0.05 can stretch a period to 80 / 0.95, about 84.2 samples. The limit of 5.8
    // either way covers that and the rounding to whole samples.
    for (float period : wavering) EXPECT_NEAR(period, 80.f, 80.f * 0.06f + 1.f);
    // The wander follows the seed.
    EXPECT_EQ(periods(0.05f, 1), wavering);
    EXPECT_NE(periods(0.05f, 2), wavering);
}

TEST(Synthesiser, CopiesScatterWithinTheirSpreads) {
    sfxgen::Layer l;
    l.start = 0.5f;
    l.frequency = 200.f;
    l.frequencyEnd = 300.f;
    l.gain = 0.8f;
    // One gliding and one fixed formant, to check that scattering scales both ends of the first
    // and leaves the second's 0 end alone.
    l.formants = {{800.f, 1200.f, 100.f, 1.f}, {1600.f, 0.f, 100.f, 0.5f}};
    l.seed = 9;
    EXPECT_EQ(sfxgen::Synth::Copies(l).size(), size_t(1));
    EXPECT_EQ(sfxgen::Synth::Copies(l)[0].start, l.start) << "one copy is the layer itself";

    l.copies = 40;
    // Set together, these give the ranges checked below: start 0.5 to 1.5 s, pitch half to double,
    // gain 0.4 to 0.8, formants 0.8 to 1.2 times their frequency.
    l.spreadStart = 1.f;
    l.spreadPitch = 12.f;
    l.spreadGain = 0.5f;
    l.spreadFormants = 0.2f;
    const std::vector<sfxgen::Layer> copies = sfxgen::Synth::Copies(l);
    ASSERT_EQ(copies.size(), size_t(40));
    std::set<uint32_t> seeds;
    // Starting values outside the possible ranges, so the first copy replaces all four.
    float earliest = 10.f, latest = 0.f, lowest = 10.f, highest = 0.f;
    for (const sfxgen::Layer& c : copies) {
        // A copy must not ask for copies itself, or mixing it would multiply the layer again.
        EXPECT_EQ(c.copies, 1);
        EXPECT_GE(c.start, 0.5f);
        EXPECT_LE(c.start, 1.5f);
        const float ratio = c.frequency / l.frequency;
        EXPECT_GE(ratio, 0.5f - 1e-4f);
        EXPECT_LE(ratio, 2.f + 1e-4f);
        EXPECT_NEAR(c.frequencyEnd / l.frequencyEnd, ratio, 1e-4f) << "the slide moves along";
        // Start and gain scatter to one side only: copies come later than the layer and are
        // quieter, while pitch and formants move both ways.
        EXPECT_GE(c.gain, 0.4f - 1e-5f);
        EXPECT_LE(c.gain, 0.8f + 1e-5f);
        // The scale is read from the first formant; the checks below require the same factor for
        // its end and for the second formant, so the vowel keeps its shape.
        const float tract = c.formants[0].frequency / 800.f;
        EXPECT_GE(tract, 0.8f - 1e-4f);
        EXPECT_LE(tract, 1.2f + 1e-4f);
        EXPECT_NEAR(c.formants[0].frequencyEnd / 1200.f, tract, 1e-4f);
        EXPECT_NEAR(c.formants[1].frequency / 1600.f, tract, 1e-4f) << "one tract per voice";
        EXPECT_EQ(c.formants[1].frequencyEnd, 0.f) << "a fixed formant stays fixed";
        seeds.insert(c.seed);
        earliest = std::min(earliest, c.start);
        latest = std::max(latest, c.start);
        lowest = std::min(lowest, ratio);
        highest = std::max(highest, ratio);
    }
    EXPECT_EQ(seeds.size(), copies.size()) << "each copy its own noise";
    // The bounds above would also hold for copies that all sit in one place; this and the next
    // check require them to use most of the range.
    EXPECT_GT(latest - earliest, 0.7f) << "spread over the window";
    EXPECT_GT(highest / lowest, 2.f) << "spread over the pitch range";
    // Drawn from the layer's seed: the same every time, another with another seed.
    EXPECT_EQ(sfxgen::Synth::Copies(l)[7].start, copies[7].start);
    l.seed = 10;
    EXPECT_NE(sfxgen::Synth::Copies(l)[7].start, copies[7].start);
}

TEST(Synthesiser, MixSoundsEveryCopyOnceAtItsStart) {
    const int rate = 8000;
    sfxgen::Layer click;
    click.frequency = 1000.f;
    click.length = 0.01f;
    click.release = 0.f;
    click.copies = 6;
    click.spreadStart = 2.f;
    click.seed = 3;
    std::vector<float> starts;
    // Copies gives the start times Mix is expected to use. They come in no particular order, hence
    // the sort before comparing.
    for (const sfxgen::Layer& c : sfxgen::Synth::Copies(click)) starts.push_back(c.start);
    std::sort(starts.begin(), starts.end());
    for (size_t i = 1; i < starts.size(); ++i)
        ASSERT_GT(starts[i] - starts[i - 1], 0.03f) << "this seed keeps the clicks apart";
    std::vector<float> out;
    sfxgen::Synth(rate).Mix(click, out);
    // Onsets: sound after at least 10 ms of silence.
    std::vector<float> onsets;
    // Begins as if a second of silence had passed, so a click at the very first sample still
    // counts as an onset.
    size_t quiet = size_t(rate);
    for (size_t i = 0; i < out.size(); ++i) {
        if (std::abs(out[i]) > 1e-4f) {
            // A click lasts 10 ms and its zero crossings leave only brief quiet spots, which reset
            // the count long before 80 samples, so one click gives one onset.
            if (quiet >= size_t(rate / 100)) onsets.push_back(float(i) / float(rate));
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    // Equal counts show that no copy is lost or sounded twice, and make the indexing below valid.
    ASSERT_EQ(onsets.size(), starts.size());
    for (size_t i = 0; i < onsets.size(); ++i) EXPECT_NEAR(onsets[i], starts[i], 0.002f);
}

TEST(SoundParameters, LayerKeysReachTheirFields) {
    const auto book = sfxgen::SoundBook::Parse(nlohmann::json::parse(R"({"effects": {"A": {
        "layers": [{"formants": [{"freq": 700, "freqEnd": 500, "width": 90, "gain": 0.5},
                                 {"freq": 1200}],
                    "formantGlide": 0.1, "jitter": 0.02, "tremoloRate": 3,
                    "tremoloDepth": 0.4, "copies": 12, "spreadStart": 1.5, "spreadPitch": 5,
                    "spreadGain": 0.6, "spreadFormants": 0.1}]}}})"));
    // at() throws if the parser produced no sound or no layer, which ends the test instead of
    // reading past the end.
    const sfxgen::Layer& l = book.sounds.at(0).layers.at(0);
    ASSERT_EQ(l.formants.size(), size_t(2));
    EXPECT_EQ(l.formants[0].frequency, 700.f);
    EXPECT_EQ(l.formants[0].frequencyEnd, 500.f);
    EXPECT_EQ(l.formants[0].width, 90.f);
    EXPECT_EQ(l.formants[0].gain, 0.5f);
    EXPECT_EQ(l.formants[1].frequency, 1200.f);
    EXPECT_EQ(l.formants[1].frequencyEnd, 0.f) << "defaults: fixed";
    EXPECT_EQ(l.formants[1].width, 100.f);
    EXPECT_EQ(l.formants[1].gain, 1.f);
    // Exact comparison works because these values are stored as given and not computed. The index
    // printed on failure tells which key went astray.
    const std::pair<float, float> fields[] = {
        {l.formantGlide, 0.1f}, {l.jitter, 0.02f},        {l.tremoloRate, 3.f},
        {l.tremoloDepth, 0.4f}, {l.spreadStart, 1.5f},    {l.spreadPitch, 5.f},
        {l.spreadGain, 0.6f},   {l.spreadFormants, 0.1f},
    };
    for (size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(fields[i].first, fields[i].second) << i;
    EXPECT_EQ(l.copies, 12);
}

TEST(SoundParameters, BrokenParametersAreRefusedNamingThePlace) {
    // Each entry breaks one rule and leaves the rest valid, so the expected message can come only
    // from that rule. The text is matched as a part of the message, which lets an entry give just
    // the path or just the reason.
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
        {R"({"effects": {"A": {"layers": [{"formants": 3}]}}})",
         "layers/0/formants: expected an array of formants"},
        {R"({"effects": {"A": {"layers": [{"formants": [{"width": 50}]}]}}})",
         "layers/0/formants/0: a formant needs its freq"},
        {R"({"effects": {"A": {"layers": [{"formants": [{"freq": 500, "q": 2}]}]}}})",
         "formants/0/q: unknown key"},
        {R"({"effects": {"A": {"layers": [{"formants": [{"freq": 500, "width": 0}]}]}}})",
         "formants/0/width: must be above 0"},
        {R"({"effects": {"A": {"layers": [{"formants": [{"freq": 0}]}]}}})",
         "formants/0/freq: must be above 0 and below half the sample rate (22050 Hz)"},
        {R"({"sampleRate": 8000, "effects": {"A": {"layers": [{"formants": [{"freq": 500,
            "freqEnd": 4500}]}]}}})",
         "formants/0/freqEnd: must be above 0 and below half the sample rate (4000 Hz)"},
        {R"({"musics": {"M": {"tracks": [{"voice": {"formants": [{"freq": -5}]}, "notes": "x"}]}}})",
         "musics/M/tracks/0/voice/formants/0/freq: must be above 0"},
        {R"({"effects": {"A": {"layers": [{"copies": 0}]}}})",
         "copies: must be a whole number from 1 to 256"},
        {R"({"effects": {"A": {"layers": [{"copies": 2.5}]}}})", "copies: must be a whole number"},
        {R"({"effects": {"A": {"layers": [{"copies": 1000}]}}})", "copies: must be a whole number"},
        {R"({"effects": {"A": {"layers": [{"jitter": 0.7}]}}})",
         "jitter: must be between 0 and 0.5"},
        {R"({"effects": {"A": {"layers": [{"tremoloDepth": 1.5}]}}})",
         "tremoloDepth: must be between 0 and 1"},
        {R"({"effects": {"A": {"layers": [{"spreadPitch": 30}]}}})",
         "spreadPitch: must be between 0 and 24 semitones"},
        {R"({"effects": {"A": {"layers": [{"spreadFormants": -0.1}]}}})",
         "spreadFormants: must be between 0 and 0.5"},
    };
    // Parameters that are accepted give an empty string, in which no message is found, so they
    // fail here as well.
    for (const auto& [json, message] : cases)
        EXPECT_NE(ParseError(json).find(message), std::string::npos)
            << json << " -> " << ParseError(json);
}
