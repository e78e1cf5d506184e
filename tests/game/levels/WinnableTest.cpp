// Every stadium can be won by a player who reacts in about half a second, with the team a player
// who tames on the earlier levels and evolves at home brings to it.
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
    // The teams the computer player's reference run brought (locked slots stored empty).
    for (const Case& c : {Case{5, "[2,2,2,-1,-1,4,2,4]"}, Case{10, "[2,2,2,8,-1,4,2,4]"},
                          Case{15, "[2,2,2,8,-1,4,2,4]"}, Case{20, "[21,2,2,8,8,2,2,4]"},
                          Case{25, "[-1,2,2,2,8,2,2,4]"}, Case{30, "[-1,4,2,2,8,2,2,4]"}}) {
        env.prefs->DeleteAll();
        Store("MONSTERS1", c.team);
        StartStadium(c.level);
        Play();
        test_support::SimplePlayer p([this] { Frame(); }, 0.5f);
        const game::Game::States end = p.PlayFor(240.f);
        EXPECT_EQ(end, game::Game::States::Win)
            << "level " << c.level << " at " << scene->time().time << "s against "
            << trainer()->firstname << ": round " << trainer()->currentRound() << " of "
            << trainer()->rounds.size() << ", " << OnField() << " monsters left, " << p.throws()
            << " throws";
    }
}

}  // namespace
