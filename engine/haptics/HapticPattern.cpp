#include "engine/haptics/HapticPattern.h"

#include <cstddef>

namespace engine {

namespace {

// Impacts grow from a sharp tick to a deep thud; the notifications last longer so they read as a
// message rather than a bump. Every pattern differs in at least one value from every other.
constexpr std::array<HapticPulse, 9> PULSES = {{
    {0.00f, 0.30f, 20},   // Selection: the faintest tick
    {0.30f, 0.60f, 120},  // Success
    {0.50f, 0.50f, 180},  // Warning
    {0.80f, 0.40f, 250},  // Failure: the longest
    {0.10f, 0.40f, 30},   // LightImpact
    {0.40f, 0.60f, 45},   // MediumImpact
    {0.90f, 0.80f, 60},   // HeavyImpact
    {0.20f, 1.00f, 25},   // RigidImpact: sharp and short
    {0.50f, 0.10f, 50},   // SoftImpact: round, little edge
}};

}  // namespace

std::string_view NameOf(HapticPattern pattern) {
    const auto names = EnumNames(pattern);
    const auto i = static_cast<size_t>(pattern);
    return i < names.size() ? names[i] : std::string_view("?");
}

std::optional<HapticPattern> ParseHapticPattern(std::string_view name) {
    const auto names = EnumNames(HapticPattern{});
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<HapticPattern>(i);
    return std::nullopt;
}

const HapticPulse& PulseOf(HapticPattern pattern) {
    const auto i = static_cast<size_t>(pattern);
    static constexpr HapticPulse NONE{};
    return i < PULSES.size() ? PULSES[i] : NONE;
}

}  // namespace engine
