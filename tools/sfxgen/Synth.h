// Synth: the sound generator behind sfxgen. A sound is a sum of layers; each layer is one
// oscillator (sine, square, saw, triangle, noise) with an attack-decay-sustain-release envelope,
// a pitch slide, optional vibrato and arpeggio, and one-pole low- and high-pass filters. A music
// loop is tracks of note patterns, each note a layer, mixed into a buffer whose end wraps to its
// start so that release tails and echoes continue across the loop point.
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
    uint32_t seed = 1;                          // noise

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

    // Adds `layer` into `out` at its start; with `wrap`, samples past the end continue at the
    // beginning (music loops), otherwise `out` grows to fit.
    void Mix(const Layer& layer, std::vector<float>& out, bool wrap = false) const {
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

    std::vector<float> Render(const Layer& layer, size_t count) const {
        const float fs = float(_rate);
        std::vector<float> out(count, 0.f);
        double phase = 0.0;
        uint32_t noise = layer.seed ? layer.seed : 1;
        float held = 0.f;
        double noisePhase = 1.0;
        float low = 0.f, highIn = 0.f, highOut = 0.f;
        const float total = layer.length;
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
                        noise ^= noise << 13;
                        noise ^= noise >> 17;
                        noise ^= noise << 5;
                        held = float(noise) / float(UINT32_MAX) * 2.f - 1.f;
                    }
                    v = held;
                    break;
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
