// HapticPattern: the named pulses the game can ask the phone (or a game controller) for, and the
// rumble each one stands for. The names are the ones content and the framework use; the pulse
// values are this engine's own rendering of them for a two-motor rumble.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace engine {

enum class HapticPattern {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

constexpr std::array<std::string_view, 9> EnumNames(HapticPattern) {
    return {"Selection",    "Success",     "Warning",     "Failure",   "LightImpact",
            "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact"};
}

// One short rumble: the strength of the low-frequency (heavy) and high-frequency (sharp) motors,
// each 0 to 1, for a number of milliseconds.
struct HapticPulse {
    float lowFrequency = 0.f;
    float highFrequency = 0.f;
    int durationMs = 0;
};

std::string_view NameOf(HapticPattern pattern);
// The pattern of that exact name ("HeavyImpact"), or nothing.
std::optional<HapticPattern> ParseHapticPattern(std::string_view name);
const HapticPulse& PulseOf(HapticPattern pattern);

}  // namespace engine
