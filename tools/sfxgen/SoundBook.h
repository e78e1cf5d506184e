// SoundBook: the parameter file of sfxgen read into sounds, and their rendering. The file holds
//   { "sampleRate": 44100, "peak": 0.89,
//     "effects": { "<name>": { "layers": [ <layer>, ... ] }, ... },
//     "musics":  { "<name>": { "bpm": 120, "beatsPerBar": 4, "bars": 16,
//                              "tracks": [ { "voice": <layer>, "step": 0.5, "gate": 0.8,
//                                            "notes": "C4 - E4 . x ..." }, ... ] } } }
// A layer's keys are those of sfxgen::Layer ("freq" and "freqEnd" take Hz or a note name), and
// "formants" is an array of { "freq": Hz, "freqEnd": Hz, "width": Hz, "gain": g }. In a
// track, each token of `notes` is one step of `step` beats: a note name starts a note, "x" a hit
// at the voice's own frequency, "-" holds the previous note one step longer, "." is a rest. A
// pattern repeats to fill the loop and must fit it a whole number of times.
//
// Every rendered sound is finished the same way: its DC offset removed (an effect through a 20 Hz
// high-pass, a music loop by its mean, so its seam stays whole), brought to the book's
// `loudness` (dBFS, the RMS of its loudest 400 ms: a short-term loudness, so a quiet-peaked cry
// and a spiky blast sound alike) unless that would put a sample past `peak`, which caps it; an
// effect then loses its silent tail (below -60 dB of the peak) but for a 10 ms fade. A sound
// may ask for its own `peak` or `loudness`. Broken parameters throw std::runtime_error naming the place
// ("effects/Win/layers/1: unknown key 'frq'").
#pragma once

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/sfxgen/Synth.h"

namespace sfxgen {

// Turns a parsed JSON parameter file into checked sounds and renders any one of them to finished
// mono samples. Parse walks down from the book to sounds, tracks, layers and formants, and each
// level extends the path string that an error will carry. Nearly all checking happens there:
// Render divides by tempo, step and pattern length without testing them again, so it relies on a
// Sound that Parse has accepted. Render mixes layers or sequenced notes through a Synth into one
// buffer, then hands that buffer to Finish, which levels it in place. Rendering leaves the book
// unchanged and shares only its sample rate, peak and loudness between sounds.
struct Track {
    Layer voice;
    float step = 0.5f;  // beats
    float gate = 0.8f;  // fraction of a note's steps held before its release
    std::vector<std::string> notes;
};

// `music` decides which half is used: an effect fills only `layers`, a music only `tracks` with
// its tempo and bar counts. ParseSound rejects keys that belong to the other kind.
struct Sound {
    std::string name;
    bool music = false;
    std::vector<Layer> layers;  // effects
    float bpm = 120.f;          // musics
    int beatsPerBar = 4;
    int bars = 8;
    std::vector<Track> tracks;
    float peak = 0.f;      // 0: the book's
    float loudness = 0.f;  // dBFS; 0: the book's

    // Beats in the loop times seconds per beat: 8 bars of 4 beats at 120 bpm are 32 beats of 0.5
    // s, so 16 s. ParseSound keeps bpm at 20 or above, so the division is defined.
    float LoopSeconds() const { return float(bars * beatsPerBar) * 60.f / bpm; }
};

// The fields are public with working defaults, but a Sound filled in by hand skips the checks that
// Render leans on, such as a non-empty note pattern.
class SoundBook {
public:
    // A layer's copies are rendered one by one; a crowd needs tens, not thousands.
    static constexpr int MAX_COPIES = 256;

    int sampleRate = 44100;
    float peak = 0.89f;
    float loudness = -16.f;  // dBFS of a sound's loudest 400 ms
    static constexpr float LOUDNESS_WINDOW = 0.4f;   // seconds
    static constexpr float TAIL_FLOOR_DB = -60.f;    // below the peak: silence
    static constexpr float TAIL_FADE = 0.01f;        // seconds

    // The RMS, in dBFS, of the loudest LOUDNESS_WINDOW of `samples` (all of it when shorter),
    // windows taken every 10 ms.
    static float ShortTermLoudness(const std::vector<float>& samples, int sampleRate) {
        // Silence and emptiness both report minus infinity, as a logarithm of zero has no finite
        // value.
        if (samples.empty()) return -std::numeric_limits<float>::infinity();
        const size_t window =
            std::min(samples.size(), size_t(std::lround(LOUDNESS_WINDOW * float(sampleRate))));
        // At 44100 Hz the window is 17640 samples and the hop 441. The hop must be at least 1, or
        // the loop below would never advance.
        const size_t hop = std::max<size_t>(1, size_t(sampleRate / 100));
        double sum = 0, best = 0;
        for (size_t i = 0; i < window; ++i) sum += double(samples[i]) * samples[i];
        best = sum;
        // A running sum of squares: each move drops the samples that leave the window and adds
        // those that enter it, so the cost stays linear in the length instead of a full window per
        // hop.
        for (size_t start = 0; start + window < samples.size();) {
            // The last hop is shortened so that the final window ends exactly on the last sample;
            // this also keeps samples[i + window] in range.
            const size_t next = std::min(start + hop, samples.size() - window);
            for (size_t i = start; i < next; ++i) {
                sum -= double(samples[i]) * samples[i];
                sum += double(samples[i + window]) * samples[i + window];
            }
            start = next;
            best = std::max(best, sum);
        }
        const double rms = std::sqrt(std::max(0.0, best) / double(window));
        // A steady level of 0.1 gives 20 * log10(0.1) = -20 dBFS.
        return rms > 0 ? float(20.0 * std::log10(rms)) : -std::numeric_limits<float>::infinity();
    }
    std::vector<Sound> sounds;

    static SoundBook Parse(const nlohmann::json& root) {
        SoundBook book;
        Expect(root.is_object(), "", "the file must hold an object");
        // The sample rate first: it bounds the formant frequencies of every layer.
        if (root.contains("sampleRate")) {
            // The contains() test matters because operator[] on a const json object must not be
            // given a missing key. A fractional rate is cut to a whole number before the range
            // check.
            book.sampleRate = int(Number(root["sampleRate"], "sampleRate"));
            Expect(book.sampleRate >= 8000 && book.sampleRate <= 96000, "sampleRate",
                   "must be between 8000 and 96000");
        }
        // At 44100 Hz this is 22050 Hz. It is passed down through ParseSound to ParseFormant,
        // which is where it is applied.
        const Limits limits{0.5f * float(book.sampleRate)};
        for (auto& [key, value] : root.items()) {
            // Already read above; the empty branch only keeps the key from reaching the
            // unknown-key failure.
            if (key == "sampleRate") {
            } else if (key == "peak") {
                book.peak = Number(value, key);
                Expect(book.peak > 0.f && book.peak <= 1.f, key, "must be in (0, 1]");
            } else if (key == "loudness") {
                book.loudness = Number(value, key);
                Expect(book.loudness >= -60.f && book.loudness < 0.f, key,
                       "must be from -60 to below 0 (dBFS)");
            } else if (key == "effects" || key == "musics") {
                Expect(value.is_object(), key, "must be an object of named sounds");
                for (auto& [name, def] : value.items())
                    book.sounds.push_back(
                        ParseSound(name, key == "musics", def, key + "/" + name, limits));
            } else if (key != "comment") {
                // Unknown keys are errors at every level, so a misspelt key cannot quietly leave a
                // default in place.
                Fail(key, "unknown key");
            }
        }
        std::set<std::string> names;
        // Effects and musics share one set of names, so "Win" under both is refused. insert()
        // reports false in `second` when the name is already there.
        for (const Sound& s : book.sounds)
            Expect(names.insert(s.name).second, s.name, "the name is used twice");
        return book;
    }

    // Mono samples of `sound`, scaled to the peak.
    std::vector<float> Render(const Sound& sound) const {
        // A new Synth for each call, so no synthesiser state passes from one sound to the next.
        Synth synth(sampleRate);
        std::vector<float> out;
        if (!sound.music) {
            for (const Layer& l : sound.layers) synth.Mix(l, out);
        } else {
            const float beat = 60.f / sound.bpm;
            // A music buffer gets its full length up front: 16 s at 44100 Hz is 705600 samples. An
            // effect's buffer starts empty instead.
            out.assign(size_t(std::lround(sound.LoopSeconds() * float(sampleRate))), 0.f);
            for (const Track& track : sound.tracks) {
                // The same quotient that ParseSound checked to be whole: 8 bars of 4 beats with a
                // step of 0.5 give 64 steps.
                const size_t loopSteps =
                    size_t(std::lround(sound.bars * sound.beatsPerBar / track.step));
                for (size_t i = 0; i < loopSteps; ++i) {
                    // The modulo repeats the pattern: 16 tokens over 64 steps play four times.
                    // ParseTrack guarantees at least one token, so it never divides by zero.
                    const std::string& token = track.notes[i % track.notes.size()];
                    // A hold is skipped here because the note before it has already counted it. A
                    // "-" after a rest therefore sounds nothing.
                    if (token == "-" || token == ".") continue;
                    size_t held = 1;
                    // Looks ahead with the index wrapped, so a "-" that opens the pattern
                    // lengthens a note at the end of the previous repetition. In "- . C4 -" the C4
                    // is held for 3 steps: its own, the last one and the first of the next round.
                    // In the last repetition such a note is held past the loop's end.
                    while (held < loopSteps && track.notes[(i + held) % track.notes.size()] == "-")
                        ++held;
                    // A copy, so that the pitch, time and seed set below do not carry over to the
                    // next step.
                    Layer note = track.voice;
                    if (token != "x") {
                        const float f = NoteFrequency(token);
                        // Keeps the voice's slide as a ratio: a voice going from 440 to 220 Hz and
                        // played at 880 Hz ends at 440 Hz. This must come before note.frequency is
                        // overwritten, since it needs the voice's own value. An "x" step skips the
                        // block and keeps both frequencies.
                        if (note.frequencyEnd > 0.f && note.frequency > 0.f)
                            note.frequencyEnd *= f / note.frequency;
                        note.frequency = f;
                    }
                    // Start and length come from the grid and replace whatever the voice gave for
                    // them. With a step of 0.5 at 120 bpm, step 4 starts at 1 s.
                    note.start = float(i) * track.step * beat;
                    // Two held steps of 0.5 beat at 120 bpm with a gate of 0.8 last 2 * 0.5 * 0.5
                    // * 0.8 = 0.4 s.
                    note.length = float(held) * track.step * beat * track.gate;
                    // The seed follows the step's place in the loop, not in the pattern, so
                    // repetitions of a pattern get different seeds while every run gets the same
                    // ones. Unsigned arithmetic makes a wrap-around harmless.
                    note.seed = track.voice.seed + uint32_t(i) * 7919u;
                    synth.Mix(note, out, true);
                }
            }
        }
        // Runs once on the complete mix, because peak and loudness depend on the sum of all layers
        // or notes.
        Finish(sound, out);
        return out;
    }

private:
    // The order matters: the offset goes first, as it would distort both the peak and the loudness
    // measured next, and the tail is cut last, when the samples have their final level.
    void Finish(const Sound& sound, std::vector<float>& out) const {
        // Guards the division by out.size() and the tail search, which both need at least one
        // sample.
        if (out.empty()) return;
        if (sound.music) {
            double mean = 0;
            for (float s : out) mean += s;
            mean /= double(out.size());
            for (float& s : out) s -= float(mean);
        } else {
            // One-pole high-pass: each output is the change of the input plus r times the previous
            // output, so a constant input dies away. At 44100 Hz r is about 0.997.
            const float r = std::exp(-2.f * float(M_PI) * 20.f / float(sampleRate));
            float previousIn = 0.f, previousOut = 0.f;
            for (float& s : out) {
                const float y = s - previousIn + r * previousOut;
                // The input must be saved before `s` is overwritten, as the next step needs the
                // unfiltered sample.
                previousIn = s;
                previousOut = y;
                s = y;
            }
        }
        float loudest = 0.f;
        for (float s : out) loudest = std::max(loudest, std::abs(s));
        // Pure silence cannot be scaled to a level and would divide by zero below, so it is
        // returned at its full length.
        if (!(loudest > 0.f)) return;
        const float cap = sound.peak > 0.f ? sound.peak : peak;
        // Zero can stand for "not set" because ParseSound accepts only loudness below 0, and only
        // a peak above 0.
        const float wanted = sound.loudness != 0.f ? sound.loudness : loudness;
        const float measured = ShortTermLoudness(out, sampleRate);
        // The smaller gain wins. With a loudest sample of 0.5 and a cap of 0.89 the limit is 1.78.
        // Going from -20 to -16 dBFS needs about 1.58, which fits; going from -26 needs about
        // 3.16, so the limit of 1.78 applies and the sound stays quieter than wanted.
        const float gain = std::min(cap / loudest, std::pow(10.f, (wanted - measured) / 20.f));
        for (float& s : out) s *= gain;
        // A loop has to keep its exact length, so neither the trim nor the fade may touch it.
        if (sound.music) return;
        // -60 dB is a factor of 0.001, so a cap of 0.89 gives a floor of 0.00089.
        const float floor = cap * std::pow(10.f, TAIL_FLOOR_DB / 20.f);
        size_t sounding = out.size();
        while (sounding > 1 && std::abs(out[sounding - 1]) < floor) --sounding;
        // What follows the last sounding sample fades out over TAIL_FADE, then the sound ends.
        const size_t end = std::min(out.size(),
                                    sounding + size_t(std::lround(TAIL_FADE * float(sampleRate))));
        // The weights fall evenly without reaching 0 or 1: four samples would get 0.8, 0.6, 0.4
        // and 0.2. When the sound is above the floor up to its last sample, `end` equals
        // `sounding` and nothing is faded.
        for (size_t i = sounding; i < end; ++i)
            out[i] *= 1.f - float(i - sounding + 1) / float(end - sounding + 1);
        out.resize(end);
    }

    // An empty `where` marks an error about the whole file and leaves out the prefix.
    [[noreturn]] static void Fail(const std::string& where, const std::string& what) {
        throw std::runtime_error(where.empty() ? what : where + ": " + what);
    }
    // Both strings are built by the caller even when `ok` is true, so a message that reads a JSON
    // value needs that value's type checked by an earlier Expect.
    static void Expect(bool ok, const std::string& where, const std::string& what) {
        if (!ok) Fail(where, what);
    }
    static float Number(const nlohmann::json& v, const std::string& where) {
        // Tested before get(), so that a string, a boolean or null is reported with its place in
        // the file.
        Expect(v.is_number(), where, "expected a number");
        const float f = v.get<float>();
        Expect(std::isfinite(f), where, "expected a finite number");
        return f;
    }
    static float NonNegative(const nlohmann::json& v, const std::string& where) {
        const float f = Number(v, where);
        Expect(f >= 0.f, where, "must not be negative");
        return f;
    }
    // NoteFrequency is taken to have failed when its result is not above 0. A plain number may be
    // 0, unlike a note or a formant's frequency.
    static float Frequency(const nlohmann::json& v, const std::string& where) {
        if (v.is_string()) {
            const float f = NoteFrequency(v.get<std::string>());
            Expect(f > 0.f, where, std::string("'") + v.get<std::string>() + "' is no note name");
            return f;
        }
        return NonNegative(v, where);
    }

    static Wave ParseWave(const nlohmann::json& v, const std::string& where) {
        static const std::map<std::string, Wave> waves{{"sine", Wave::Sine},
                                                       {"square", Wave::Square},
                                                       {"saw", Wave::Saw},
                                                       {"triangle", Wave::Triangle},
                                                       {"noise", Wave::Noise}};
        // Has to come before the lookup and the message below, which both read `v` as a string.
        Expect(v.is_string(), where, "expected a wave name");
        auto it = waves.find(v.get<std::string>());
        Expect(it != waves.end(), where,
               "unknown wave '" + v.get<std::string>() + "' (sine, square, saw, triangle, noise)");
        return it->second;
    }

    // What a layer's values are checked against besides their own ranges.
    struct Limits {
        float nyquist;  // Hz: half the sample rate
    };

    // The intervals a number key can ask for; Ranged holds the bounds of each. Unit includes 0 and
    // 1, InsideUnit neither, and BelowOne only 0.
    enum class Range { NonNegative, Unit, InsideUnit, BelowOne, UpToHalf, UpToTwoOctaves };

    // The plain number keys of a layer and the values each accepts.
    struct NumberKey {
        const char* key;
        // A pointer to member, which lets ParseLayer store into the right field of any Layer
        // without a branch per key.
        float Layer::*field;
        Range range;
    };
    // A new float setting of a layer needs only a row here. Keys of another type, or with their
    // own checks, are handled in ParseLayer's branches.
    static constexpr NumberKey NUMBER_KEYS[] = {
        {"start", &Layer::start, Range::NonNegative},
        {"length", &Layer::length, Range::NonNegative},
        {"slideCurve", &Layer::slideCurve, Range::NonNegative},
        {"duty", &Layer::duty, Range::InsideUnit},
        {"attack", &Layer::attack, Range::NonNegative},
        {"decay", &Layer::decay, Range::NonNegative},
        {"sustain", &Layer::sustain, Range::Unit},
        {"release", &Layer::release, Range::NonNegative},
        {"gain", &Layer::gain, Range::NonNegative},
        {"vibratoRate", &Layer::vibratoRate, Range::NonNegative},
        {"vibratoDepth", &Layer::vibratoDepth, Range::NonNegative},
        {"arpeggioRate", &Layer::arpeggioRate, Range::NonNegative},
        {"lowpass", &Layer::lowpass, Range::NonNegative},
        {"lowpassEnd", &Layer::lowpassEnd, Range::NonNegative},
        {"highpass", &Layer::highpass, Range::NonNegative},
        {"echoDelay", &Layer::echoDelay, Range::NonNegative},
        {"echoFeedback", &Layer::echoFeedback, Range::BelowOne},
        {"formantGlide", &Layer::formantGlide, Range::NonNegative},
        {"jitter", &Layer::jitter, Range::UpToHalf},
        {"tremoloRate", &Layer::tremoloRate, Range::NonNegative},
        {"tremoloDepth", &Layer::tremoloDepth, Range::Unit},
        {"spreadStart", &Layer::spreadStart, Range::NonNegative},
        {"spreadPitch", &Layer::spreadPitch, Range::UpToTwoOctaves},
        {"spreadGain", &Layer::spreadGain, Range::Unit},
        {"spreadFormants", &Layer::spreadFormants, Range::UpToHalf},
    };

    static float Ranged(const nlohmann::json& v, Range range, const std::string& where) {
        const float f = Number(v, where);
        // There is no default case, so a Range value added without its own case would let every
        // number through.
        switch (range) {
            case Range::NonNegative:
                Expect(f >= 0.f, where, "must not be negative");
                break;
            case Range::Unit:
                Expect(f >= 0.f && f <= 1.f, where, "must be between 0 and 1");
                break;
            case Range::InsideUnit:
                Expect(f > 0.f && f < 1.f, where, "must be strictly between 0 and 1");
                break;
            case Range::BelowOne:
                Expect(f >= 0.f && f < 1.f, where, "must be in [0, 1)");
                break;
            case Range::UpToHalf:
                Expect(f >= 0.f && f <= 0.5f, where, "must be between 0 and 0.5");
                break;
            case Range::UpToTwoOctaves:
                Expect(f >= 0.f && f <= 24.f, where, "must be between 0 and 24 semitones");
                break;
        }
        return f;
    }

    static Formant ParseFormant(const nlohmann::json& j, const std::string& where,
                                const Limits& limits) {
        Expect(j.is_object(), where, "a formant must be an object");
        Formant f;
        // Records that "freq" was present, which the field's value alone would not prove.
        bool centred = false;
        const auto inBand = [&](const nlohmann::json& v, const std::string& at) {
            const float hz = Number(v, at);
            // Both ends are excluded: at 44100 Hz, 22050 itself is refused.
            Expect(hz > 0.f && hz < limits.nyquist, at,
                   "must be above 0 and below half the sample rate (" +
                       std::to_string(int(limits.nyquist)) + " Hz)");
            return hz;
        };
        for (auto& [key, v] : j.items()) {
            const std::string at = where + "/" + key;
            if (key == "freq") {
                f.frequency = inBand(v, at);
                centred = true;
            } else if (key == "freqEnd") {
                f.frequencyEnd = inBand(v, at);
            } else if (key == "width") {
                f.width = Number(v, at);
                Expect(f.width > 0.f, at, "must be above 0");
            } else if (key == "gain") {
                f.gain = NonNegative(v, at);
            } else {
                Fail(at, "unknown key");
            }
        }
        Expect(centred, where, "a formant needs its freq");
        return f;
    }

    static Layer ParseLayer(const nlohmann::json& j, const std::string& where,
                            const Limits& limits) {
        Expect(j.is_object(), where, "a layer must be an object");
        Layer l;
        for (auto& [key, v] : j.items()) {
            const std::string at = where + "/" + key;
            // Compares the text of the keys, as `key` is a std::string. The table is searched
            // first, and the branches below see only the keys it does not hold.
            const auto number = std::find_if(std::begin(NUMBER_KEYS), std::end(NUMBER_KEYS),
                                             [&](const NumberKey& k) { return key == k.key; });
            if (number != std::end(NUMBER_KEYS)) {
                l.*(number->field) = Ranged(v, number->range, at);
            } else if (key == "wave") {
                l.wave = ParseWave(v, at);
            } else if (key == "freq") {
                l.frequency = Frequency(v, at);
            } else if (key == "freqEnd") {
                l.frequencyEnd = Frequency(v, at);
            } else if (key == "arpeggio") {
                Expect(v.is_array(), at, "expected an array of semitone offsets");
                // Offsets may be negative or fractional, since only finiteness is checked. An
                // error names the array, not the element.
                for (const auto& e : v) l.arpeggio.push_back(Number(e, at));
            } else if (key == "seed") {
                // The JSON library marks whole numbers without a minus sign as unsigned, so 0
                // passes while -1 and 1.0 are refused.
                Expect(v.is_number_unsigned(), at, "expected a whole positive number");
                l.seed = v.get<uint32_t>();
            } else if (key == "formants") {
                Expect(v.is_array(), at, "expected an array of formants");
                for (size_t i = 0; i < v.size(); ++i)
                    l.formants.push_back(ParseFormant(v[i], at + "/" + std::to_string(i), limits));
            } else if (key == "copies") {
                // The type test comes first and stops the conversions when it fails. The range is
                // checked in 64 bits, so the later conversion to int cannot lose anything.
                Expect(v.is_number_integer() && v.get<int64_t>() >= 1 &&
                           v.get<int64_t>() <= MAX_COPIES,
                       at, "must be a whole number from 1 to " + std::to_string(MAX_COPIES));
                l.copies = v.get<int>();
            } else {
                Fail(at, "unknown key");
            }
        }
        // A zero attack or decay would divide by zero in the envelope.
        l.attack = std::max(l.attack, 0.0005f);
        // Applied after all keys are read, so it also covers a default. An explicit 0 is allowed
        // in the file and becomes 0.0005 instead of an error.
        l.decay = std::max(l.decay, 0.0005f);
        return l;
    }

    static Track ParseTrack(const nlohmann::json& j, const std::string& where,
                            const Limits& limits) {
        Expect(j.is_object(), where, "a track must be an object");
        Track t;
        for (auto& [key, v] : j.items()) {
            const std::string at = where + "/" + key;
            if (key == "voice") {
                t.voice = ParseLayer(v, at, limits);
            } else if (key == "step") {
                t.step = Number(v, at);
                // The step is a divisor in ParseSound and Render, so 0 must not get through.
                Expect(t.step > 0.f, at, "must be above 0");
            } else if (key == "gate") {
                t.gate = Number(v, at);
                // At most 1, so a note's length never exceeds the steps it holds.
                Expect(t.gate > 0.f && t.gate <= 1.f, at, "must be in (0, 1]");
            } else if (key == "notes") {
                Expect(v.is_string(), at, "expected a string of steps");
                // Splits at any run of white space, so extra blanks can group the steps into bars.
                std::istringstream in(v.get<std::string>());
                for (std::string token; in >> token;) {
                    Expect(
                        token == "-" || token == "." || token == "x" || NoteFrequency(token) > 0.f,
                        at, "'" + token + "' is neither a note, x, - nor .");
                    t.notes.push_back(token);
                }
                // Catches a string of blanks only; the check after the loop catches a missing key.
                Expect(!t.notes.empty(), at, "no steps");
            } else {
                Fail(at, "unknown key");
            }
        }
        Expect(!t.notes.empty(), where, "a track needs notes");
        return t;
    }

    static Sound ParseSound(const std::string& name, bool music, const nlohmann::json& j,
                            const std::string& where, const Limits& limits) {
        // The name also becomes part of the error path, where "/" separates the levels.
        Expect(!name.empty() && name.find('/') == std::string::npos, where,
               "a sound name must be a plain file name");
        Expect(j.is_object(), where, "a sound must be an object");
        Sound s;
        s.name = name;
        s.music = music;
        for (auto& [key, v] : j.items()) {
            const std::string at = where + "/" + key;
            if (key == "peak") {
                s.peak = Number(v, at);
                Expect(s.peak > 0.f && s.peak <= 1.f, at, "must be in (0, 1]");
            } else if (key == "loudness") {
                s.loudness = Number(v, at);
                Expect(s.loudness >= -60.f && s.loudness < 0.f, at,
                       "must be from -60 to below 0 (dBFS)");
            } else if (key == "comment") {
            } else if (!music && key == "layers") {
                Expect(v.is_array() && !v.empty(), at, "expected a non-empty array of layers");
                for (size_t i = 0; i < v.size(); ++i)
                    s.layers.push_back(ParseLayer(v[i], at + "/" + std::to_string(i), limits));
            } else if (music && key == "bpm") {
                s.bpm = Number(v, at);
                Expect(s.bpm >= 20.f && s.bpm <= 400.f, at, "must be between 20 and 400");
            } else if (music && key == "beatsPerBar") {
                // Converted before the test, so 0.5 becomes 0 and is refused.
                s.beatsPerBar = int(Number(v, at));
                Expect(s.beatsPerBar >= 1, at, "must be at least 1");
            } else if (music && key == "bars") {
                s.bars = int(Number(v, at));
                Expect(s.bars >= 1, at, "must be at least 1");
            } else if (music && key == "tracks") {
                Expect(v.is_array() && !v.empty(), at, "expected a non-empty array of tracks");
                for (size_t i = 0; i < v.size(); ++i)
                    s.tracks.push_back(ParseTrack(v[i], at + "/" + std::to_string(i), limits));
            } else {
                Fail(at, "unknown key");
            }
        }
        // The branches above reject an empty list; this rejects a sound that has no list at all.
        Expect(music ? !s.tracks.empty() : !s.layers.empty(), where,
               music ? "a music needs tracks" : "an effect needs layers");
        // Done after the key loop because it needs the final bars and beatsPerBar, whether given
        // or default. An effect has no tracks and passes straight through.
        for (size_t i = 0; i < s.tracks.size(); ++i) {
            const double steps = double(s.bars * s.beatsPerBar) / s.tracks[i].step;
            const size_t whole = size_t(std::lround(steps));
            // 16 bars of 4 beats with a step of 0.5 are 128 steps: a pattern of 32 fits four
            // times, while one of 48 leaves 32 over and is refused. The small tolerance allows for
            // rounding in the division.
            Expect(std::abs(steps - double(whole)) < 1e-6 && whole % s.tracks[i].notes.size() == 0,
                   where + "/tracks/" + std::to_string(i),
                   "its pattern of " + std::to_string(s.tracks[i].notes.size()) +
                       " steps does not fill the loop of " + std::to_string(steps) +
                       " steps a whole number of times");
        }
        return s;
    }
};

}  // namespace sfxgen
