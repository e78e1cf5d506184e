// The lose screen's lesson on evolving through scripted play on the second level, where a team of
// first forms loses: told once, with a monster that could have evolved, and not again in the
// next run; and not told with nothing to evolve.
#include <gtest/gtest.h>

#include "tests/e2e/ScriptedPlay.h"

namespace {

using e2e::Play;
using e2e::Shown;

// Play waits out the enemies, who reach the character well within the time.
constexpr const char* LOSE = "tap bPlay\nwait 15\ndump\n";

TEST(EvolveLessonPlay, ALossWithAMonsterThatCouldEvolveTellsOnceAcrossRuns) {
    const e2e::StoredGame g(2, "[0,-1,-1,-1,-1]", "5");
    struct Run {
        const char* name;
        bool told;
    };
    for (const Run r : {Run{"the first loss", true}, Run{"a loss in the next run", false}}) {
        const Play p = g.Run(LOSE);
        ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
        ASSERT_EQ(p.dumps.size(), 1u) << p.result.out;
        const auto& d = p.dumps[0];
        ASSERT_EQ(d["state"], "Lose") << r.name;
        EXPECT_TRUE(Shown(d, "MenuLose")) << r.name;
        EXPECT_EQ(d["evolveLesson"], r.told) << r.name;
        EXPECT_TRUE(d["evolveLessonDone"].get<bool>()) << r.name << ": kept in the store";
    }
}

TEST(EvolveLessonPlay, ALossWithNothingToEvolveSaysNothingAndStoresNothing) {
    const e2e::StoredGame g(2, "[-1,-1,-1,-1,-1]", "5");
    const Play p = g.Run(LOSE);
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 1u) << p.result.out;
    ASSERT_EQ(p.dumps[0]["state"], "Lose");
    EXPECT_FALSE(p.dumps[0]["evolveLesson"].get<bool>());
    EXPECT_FALSE(p.dumps[0]["evolveLessonDone"].get<bool>());
}

}  // namespace
