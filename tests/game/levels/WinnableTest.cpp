// Every stadium can be won by a player who reacts in about half a second, with no more than the
// base forms the earlier levels let them tame.
#include "tests/game/levels/SimplePlayer.h"
#include "tests/game/levels/StadiumWorld.h"

using namespace stadium_test;

namespace {

class Winnable : public StadiumWorld {};

TEST_F(Winnable, EachStadiumFallsToATeamTamedOnTheEarlierLevels) {
    struct Case {
        int level;
        const char* team;
    };
    // Levels 1 to 4 offer Sproutlings (0) and Emberpups (3) to tame; one slot more unlocks at
    // levels 3, 7 and 12. By the third stadium a player has evolved them at home once at least.
    for (const Case& c : {Case{5, "[0,3,0,3,0,3]"}, Case{10, "[0,3,0,3,0,3,0]"}, Case{15, "[1,4,1,4,1,4,1,4]"}}) {
        env.prefs->DeleteAll();
        Store("MONSTERS1", c.team);
        StartStadium(c.level);
        Play();
        test_support::SimplePlayer p([this] { Frame(); }, 0.5f);
        const game::Game::States end = p.PlayFor(240.f);
        EXPECT_EQ(end, game::Game::States::Win)
            << "level " << c.level << " at " << scene->time().time << "s against " << trainer()->firstname << ": round "
            << trainer()->currentRound() << " of " << trainer()->rounds.size() << ", " << OnField()
            << " monsters left, " << p.throws() << " throws";
    }
}

}  // namespace
