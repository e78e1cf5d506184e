// The one random source of the game. Seeded from the clock unless Seed is called (the `--seed`
// flag), so that a seeded run repeats exactly. All game randomness draws from here.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // True once Seed was called.
    static bool seeded();

    // Uniform in [0, 1].
    static float Value();
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform whole number from min to max, both included; min when max < min.
    static int RangeInclusive(int min, int max);
    // Uniform whole number from min (included) to max (excluded); min when max <= min.
    static int RangeExclusive(int min, int max);

    static std::mt19937_64& Generator();
};

}  // namespace engine
