#include "engine/core/Random.h"

#include <chrono>

namespace engine {
namespace {
bool isSeeded = false;

std::mt19937_64& Engine() {
    static std::mt19937_64 engine(static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ std::random_device{}()));
    return engine;
}

// Uniform in [0, n) without modulo bias, from the engine's raw 64-bit output, so that a seed
// gives the same numbers with any standard library.
uint64_t Below(uint64_t n) {
    auto& e = Engine();
    const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t x;
    do x = e();
    while (x >= limit);
    return x % n;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    Engine().seed(seed);
    isSeeded = true;
}

bool Random::seeded() {
    return isSeeded;
}

std::mt19937_64& Random::Generator() {
    return Engine();
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reach both ends exactly.
    return static_cast<float>(Engine()() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::RangeInclusive(int min, int max) {
    if (max < min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int>(min + static_cast<int64_t>(Below(span)));
}

int Random::RangeExclusive(int min, int max) {
    if (max <= min) return min;
    return RangeInclusive(min, max - 1);
}

}  // namespace engine
