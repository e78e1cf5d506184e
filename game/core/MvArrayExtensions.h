// Shuffles of arrays, drawn from the game's one random source (so `--seed` repeats them).
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace game {

struct MvArrayExtensions {
    // Fisher-Yates in place: for m from the length down to 2, swap m - 1 with a uniform k in
    // [0, m - 1].
    template <class T>
    static std::vector<T>& RandomSelf(std::vector<T>& array) {
        for (int m = static_cast<int>(array.size()); m >= 2; --m) {
            const int k = engine::Random::RangeInclusive(0, m - 1);
            std::swap(array[static_cast<size_t>(m - 1)], array[static_cast<size_t>(k)]);
        }
        return array;
    }

    // A shuffled copy; the input is unchanged.
    template <class T>
    static std::vector<T> Random(const std::vector<T>& array) {
        std::vector<T> copy = array;
        RandomSelf(copy);
        return copy;
    }
};

}  // namespace game
