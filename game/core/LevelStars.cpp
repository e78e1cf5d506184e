#include "game/core/LevelStars.h"

#include <algorithm>
#include <cmath>

namespace game {

float LevelStars::QuickTime(int steps) {
    return QUICK_SECONDS_PER_STEP * float(std::max(steps, 1));
}

LevelStars LevelStars::For(bool won, int knockOuts, float seconds, int steps) {
    LevelStars stars;
    if (!won) return stars;
    stars.win = true;
    stars.noKnockOut = knockOuts <= 0;
    // A time that is not a number (a broken clock) earns no speed star.
    stars.quick = std::isfinite(seconds) && seconds < QuickTime(steps);
    return stars;
}

}  // namespace game
