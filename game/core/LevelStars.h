// LevelStars: what the three stars of the win screen stand for, worked out from how the level
// went. The first is for the win itself; the second for a level won without a team monster
// knocked out; the third for a quick win: less than QUICK_SECONDS_PER_STEP seconds of play per
// step of the map, counted from the start of play to the win. 20 s a step leaves room for the
// jumps between steps (1.5 s each), a release and a fight or two, but not for a long wait. A
// safari, which is won when its clock runs out, gives the third star for emptying it in time.
#pragma once

#include <array>

namespace game {

struct LevelStars {
    static constexpr int COUNT = 3;
    static constexpr float QUICK_SECONDS_PER_STEP = 20.f;

    bool win = false;
    bool noKnockOut = false;
    bool quick = false;

    // `seconds` of play over a map of `steps` steps (a map without steps counts as one);
    // `knockOuts` team monsters knocked out on the way. A level not won earns nothing.
    static LevelStars For(bool won, int knockOuts, float seconds, int steps);
    // The time under which a map of `steps` steps is a quick win.
    static float QuickTime(int steps);

    // The stars in screen order, earned or not.
    std::array<bool, COUNT> earned() const { return {win, noKnockOut, quick}; }
    int count() const { return int(win) + int(noKnockOut) + int(quick); }
};

}  // namespace game
