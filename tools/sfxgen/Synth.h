// Synth: the sound generator behind sfxgen. A sound is a sum of layers; each layer is one
// oscillator (sine, square, saw, triangle, noise) with an attack-decay-sustain-release envelope,
// a pitch slide, optional vibrato, jitter and arpeggio, band-pass resonances (formants), one-pole
// low- and high-pass filters and an amplitude tremolo. A layer may stand for many copies of itself
// scattered in time, pitch, loudness and formants, which is how a crowd is made from one voice. A
// music loop is tracks of note patterns, each note a layer, mixed into a buffer whose end wraps to
// its start so that release tails and echoes continue across the loop point.
//
// Signal order within a layer: oscillator -> formants -> low-pass -> high-pass -> envelope x
// tremolo x gain -> echo. Everything random (noise, jitter, copies) follows the layer's seed, so a
// parameter file always renders the same bytes.
//
// Header-only and free of engine code so the build-time tool and the tests share it.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace sfxgen {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// One band-pass resonance. A buzzy source (saw, square) through two or three formants at a
// vowel's resonances sounds like that vowel; noise through one is plain band-passed noise.
struct Formant {
    float frequency = 1000.f;  // centre, Hz, below half the sample rate
    float frequencyEnd = 0.f;  // glide target (0: fixed), reached after the layer's formantGlide
    float width = 100.f;       // bandwidth between the -3 dB points, Hz, above 0
    float gain = 1.f;          // this band's share of the output
};

struct Layer {
    Wave wave = Wave::Sine;
    float start = 0.f;    // seconds from the sound's start
    float length = 0.2f;  // seconds held before the release
    float frequency = 440.f;
    float frequencyEnd = 0.f;  // slide target (0: no slide)
    float slideCurve = 1.f;    // 1 linear in octaves; above 1 the slide happens late, below early
    float duty = 0.5f;         // square wave high fraction
    float attack = 0.005f, decay = 0.05f, sustain = 0.7f, release = 0.1f;
    float gain = 0.5f;
    float vibratoRate = 0.f, vibratoDepth = 0.f;  // Hz, fraction of the frequency
    std::vector<float> arpeggio;                  // semitone offsets stepped through
    float arpeggioRate = 0.f;                     // steps per second
    float lowpass = 0.f, lowpassEnd = 0.f;        // cutoff Hz (0: off), swept to lowpassEnd
    float highpass = 0.f;
    float echoDelay = 0.f, echoFeedback = 0.f;  // a simple feedback delay
    uint32_t seed = 1;                          // noise, jitter and copies
    std::vector<Formant> formants;              // summed in parallel; none: the bare oscillator
    float formantGlide = 0.f;  // seconds for formants to reach their frequencyEnd (0: length)
    float jitter = 0.f;        // random pitch wander, fraction of the frequency, [0, 0.5]
    float tremoloRate = 0.f;   // Hz; the level starts full and dips once a cycle
    float tremoloDepth = 0.f;  // [0, 1]: how far the level dips (1: to silence)
    // Copies: the layer sounds `copies` times, each copy starting somewhere in
    // [start, start + spreadStart], shifted by up to +-spreadPitch semitones, with its gain cut by
    // up to spreadGain and its formants moved by up to +-spreadFormants (a fraction). The spreads
    // only act when there are two copies or more.
    int copies = 1;
    float spreadStart = 0.f, spreadPitch = 0.f, spreadGain = 0.f, spreadFormants = 0.f;

    float Duration() const {
        float d = length + release;
        if (echoDelay > 0.f && echoFeedback > 0.f)
            d += echoDelay * std::log(0.001f) / std::log(std::min(echoFeedback, 0.95f));
        return d;
    }
};

class Synth {
public:
    explicit Synth(int sampleRate) : _rate(sampleRate) {}

    int sampleRate() const { return _rate; }

    // Adds `layer` (every copy of it) into `out` at its start; with `wrap`, samples past the end
    // continue at the beginning (music loops), otherwise `out` grows to fit.
    void Mix(const Layer& layer, std::vector<float>& out, bool wrap = false) const {
        if (layer.copies > 1) {
            for (const Layer& copy : Copies(layer)) MixOne(copy, out, wrap);
        } else {
            MixOne(layer, out, wrap);
        }
    }

    // The single layers `layer` stands for: itself when it has one copy, otherwise `copies`
    // variants drawn from its seed, each with a seed of its own so their noise differs.
    static std::vector<Layer> Copies(const Layer& layer) {
        if (layer.copies <= 1) return {layer};
        std::vector<Layer> out;
        for (int k = 0; k < layer.copies; ++k) {
            uint32_t state = Hash(layer.seed, uint32_t(k));
            Layer c = layer;
            c.copies = 1;
            c.spreadStart = c.spreadPitch = c.spreadGain = c.spreadFormants = 0.f;
            c.start += Uniform(state) * layer.spreadStart;
            const float ratio =
                std::pow(2.f, (2.f * Uniform(state) - 1.f) * layer.spreadPitch / 12.f);
            c.frequency *= ratio;
            c.frequencyEnd *= ratio;
            c.gain *= 1.f - Uniform(state) * layer.spreadGain;
            const float tract = 1.f + (2.f * Uniform(state) - 1.f) * layer.spreadFormants;
            for (Formant& f : c.formants) {
                f.frequency *= tract;
                f.frequencyEnd *= tract;
            }
            c.seed = NextRandom(state);
            out.push_back(std::move(c));
        }
        return out;
    }

    // One layer's samples from its start, ignoring `copies`.
    std::vector<float> Render(const Layer& layer, size_t count) const {
        const float fs = float(_rate);
        std::vector<float> out(count, 0.f);
        double phase = 0.0;
        uint32_t noise = layer.seed ? layer.seed : 1;
        float held = 0.f;
        double noisePhase = 1.0;
        float low = 0.f, highIn = 0.f, highOut = 0.f;
        uint32_t wander = Hash(layer.seed, 0x6a177e5u);
        float wanderTarget = 0.f, wanderLevel = 0.f;
        double wanderPhase = 1.0;
        std::vector<Biquad> bands(layer.formants.size());
        const float total = layer.length;
        const float glide = layer.formantGlide > 0.f ? layer.formantGlide : total;
        for (size_t i = 0; i < count; ++i) {
            const float t = float(i) / fs;
            const float progress = total > 0.f ? std::clamp(t / total, 0.f, 1.f) : 1.f;
            float f = layer.frequency;
            if (layer.frequencyEnd > 0.f && layer.frequency > 0.f)
                f = layer.frequency *
                    std::pow(layer.frequencyEnd / layer.frequency,
                             std::pow(progress, std::max(layer.slideCurve, 0.01f)));
            if (!layer.arpeggio.empty() && layer.arpeggioRate > 0.f) {
                const size_t step = size_t(t * layer.arpeggioRate) % layer.arpeggio.size();
                f *= std::pow(2.f, layer.arpeggio[step] / 12.f);
            }
            if (layer.vibratoRate > 0.f)
                f *= 1.f + layer.vibratoDepth *
                               std::sin(2.f * std::numbers::pi_v<float> * layer.vibratoRate * t);
            if (layer.jitter > 0.f) {
                // A new random pitch offset JITTER_RATE times a second, smoothed so the voice
                // wavers instead of stepping.
                wanderPhase += JITTER_RATE / fs;
                if (wanderPhase >= 1.0) {
                    wanderPhase -= 1.0;
                    wanderTarget = 2.f * Uniform(wander) - 1.f;
                }
                wanderLevel +=
                    (1.f - std::exp(-2.f * std::numbers::pi_v<float> * JITTER_RATE / fs)) *
                    (wanderTarget - wanderLevel);
                f *= 1.f + layer.jitter * wanderLevel;
            }
            phase += double(f) / fs;
            phase -= std::floor(phase);
            const float p = float(phase);
            float v = 0.f;
            switch (layer.wave) {
                case Wave::Sine:
                    v = std::sin(2.f * std::numbers::pi_v<float> * p);
                    break;
                case Wave::Square:
                    v = p < layer.duty ? 1.f : -1.f;
                    break;
                case Wave::Saw:
                    v = 2.f * p - 1.f;
                    break;
                case Wave::Triangle:
                    v = 4.f * std::abs(p - 0.5f) - 1.f;
                    break;
                case Wave::Noise:
                    // Sample-and-hold at the layer's frequency: low values rumble, high hiss.
                    noisePhase += double(f) / fs;
                    if (noisePhase >= 1.0 || f <= 0.f) {
                        noisePhase -= std::floor(noisePhase);
                        held = Uniform(noise) * 2.f - 1.f;
                    }
                    v = held;
                    break;
            }
            if (!bands.empty()) {
                float sum = 0.f;
                const float glided = std::clamp(t / std::max(glide, 1e-4f), 0.f, 1.f);
                for (size_t b = 0; b < bands.size(); ++b) {
                    const Formant& formant = layer.formants[b];
                    float centre = formant.frequency;
                    if (formant.frequencyEnd > 0.f)
                        centre *= std::pow(formant.frequencyEnd / formant.frequency, glided);
                    if (i == 0 || formant.frequencyEnd > 0.f)
                        bands[b].Tune(centre, formant.width, fs);
                    sum += formant.gain * bands[b].Step(v);
                }
                v = sum;
            }
            if (layer.lowpass > 0.f) {
                float cutoff = layer.lowpass;
                if (layer.lowpassEnd > 0.f)
                    cutoff = layer.lowpass * std::pow(layer.lowpassEnd / layer.lowpass, progress);
                const float a = 1.f - std::exp(-2.f * std::numbers::pi_v<float> * cutoff / fs);
                low += a * (v - low);
                v = low;
            }
            if (layer.highpass > 0.f) {
                const float rc = 1.f / (2.f * std::numbers::pi_v<float> * layer.highpass);
                const float a = rc / (rc + 1.f / fs);
                highOut = a * (highOut + v - highIn);
                highIn = v;
                v = highOut;
            }
            out[i] = v * Envelope(layer, t) * layer.gain;
            if (layer.tremoloRate > 0.f)
                out[i] *= 1.f - layer.tremoloDepth *
                                    (0.5f - 0.5f * std::cos(2.f * std::numbers::pi_v<float> *
                                                            layer.tremoloRate * t));
        }
        if (layer.echoDelay > 0.f && layer.echoFeedback > 0.f) {
            const size_t d = std::max<size_t>(1, size_t(layer.echoDelay * fs));
            const float fb = std::min(layer.echoFeedback, 0.95f);
            for (size_t i = d; i < count; ++i) out[i] += out[i - d] * fb;
        }
        return out;
    }

    // Envelope level at `t` seconds into the layer: attack, decay to sustain while held, then a
    // linear release from wherever the held part had got to.
    static float Envelope(const Layer& l, float t) {
        if (t <= l.length) return Held(l, t);
        if (l.release <= 0.f) return 0.f;
        return std::max(0.f, Held(l, l.length) * (1.f - (t - l.length) / l.release));
    }

private:
    static constexpr float JITTER_RATE = 30.f;  // Hz: how often the pitch wander picks a new aim

    // A band-pass biquad with 0 dB gain at its centre (the audio cookbook's form), tunable per
    // sample so a formant can glide.
    struct Biquad {
        float b0 = 0.f, b2 = 0.f, a1 = 0.f, a2 = 0.f;
        float x1 = 0.f, x2 = 0.f, y1 = 0.f, y2 = 0.f;

        void Tune(float centre, float width, float fs) {
            // Kept clear of 0 and of half the sample rate, where the filter stops being one.
            centre = std::clamp(centre, 10.f, 0.45f * fs);
            const float w0 = 2.f * std::numbers::pi_v<float> * centre / fs;
            const float q = centre / std::max(width, 1.f);
            const float alpha = std::sin(w0) / (2.f * q);
            const float a0 = 1.f + alpha;
            b0 = alpha / a0;
            b2 = -alpha / a0;
            a1 = -2.f * std::cos(w0) / a0;
            a2 = (1.f - alpha) / a0;
        }
        float Step(float x) {
            const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    // xorshift32: small, fast and the same on every platform, which keeps renders reproducible.
    static uint32_t NextRandom(uint32_t& state) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Uniform in [0, 1].
    static float Uniform(uint32_t& state) { return float(NextRandom(state)) / float(UINT32_MAX); }
    // A well-mixed non-zero state from a seed and a stream number.
    static uint32_t Hash(uint32_t seed, uint32_t stream) {
        uint32_t h = seed * 0x9E3779B1u ^ (stream + 1u) * 0x85EBCA77u;
        h ^= h >> 16;
        h *= 0x7FEB352Du;
        h ^= h >> 15;
        return h ? h : 1u;
    }

    void MixOne(const Layer& layer, std::vector<float>& out, bool wrap) const {
        const float fs = float(_rate);
        const size_t n = size_t(layer.Duration() * fs) + 1;
        const size_t first = size_t(std::max(0.f, layer.start) * fs);
        if (!wrap && out.size() < first + n) out.resize(first + n, 0.f);
        if (out.empty()) return;
        const std::vector<float> samples = Render(layer, n);
        for (size_t i = 0; i < n; ++i) {
            size_t at = first + i;
            if (wrap) at %= out.size();
            out[at] += samples[i];
        }
    }

    static float Held(const Layer& l, float t) {
        if (t < l.attack) return t / l.attack;
        const float d = t - l.attack;
        if (d < l.decay) return 1.f - (1.f - l.sustain) * d / l.decay;
        return l.sustain;
    }

    int _rate;
};

// Frequency of a note name ("A4" = 440 Hz, "C#3", "Bb2"); 0 when it is no note.
inline float NoteFrequency(const std::string& name) {
    if (name.empty()) return 0.f;
    static const int offsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    const char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0.f;
    int semitone = offsets[letter - 'A'];
    size_t i = 1;
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        semitone += name[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i >= name.size()) return 0.f;
    int octave = 0;
    bool negative = false;
    if (name[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= name.size()) return 0.f;
    for (; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0.f;
        octave = octave * 10 + (name[i] - '0');
    }
    if (negative) octave = -octave;
    const int midi = (octave + 1) * 12 + semitone;
    return 440.f * std::pow(2.f, float(midi - 69) / 12.f);
}

}  // namespace sfxgen
