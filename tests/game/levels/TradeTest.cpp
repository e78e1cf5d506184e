// The trade level: which monster the trader asks for, which slot an accepted trade changes, the
// swap's timeline on the map, a refusal, and a team with nothing to trade.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/MenuExchange.h"
#include "game/core/MenuGame.h"
#include "game/core/MenuHome.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/levels/MapTrade.h"
#include "game/levels/Trader.h"
#include "game/monsters/Monster.h"
#include "tests/game/player/TeamWorld.h"

using namespace team_test;

namespace {

// Fixture for the trade level. Each test stores a team and calls StartTrade, which leaves the
// offer already drawn, so wantedMonster() and givenId() can be read before anything is clicked. A
// test then accepts or refuses and steps the game with Frame() or Run() to see the result.
class TradeWorld : public TeamWorld {
protected:
    // The first trade level with `team` stored.
    void StartTrade(const std::string& team, uint64_t seed = 1) {
        // Several tests call StartTrade in a loop, so whatever an earlier round saved is wiped
        // first.
        env.prefs->DeleteAll();
        // The seed must be set before Start(), because the wanted monster is already chosen when
        // Start() returns.
        engine::Random::Seed(seed);
        Store("MONSTERS1", team);
        StoreInt("LEVEL1", 7);
        Start();
    }
    // Null when there is no map or when the current map is not a trade map. The tests use the null
    // to tell that the game has moved on to another level.
    game::MapTrade* trade() const { return game()->map() ? game()->map()->GetComponent<game::MapTrade>() : nullptr; }
    game::MenuExchange* screen() const { return game()->menuExchange.Get(); }
    std::vector<std::string> Played() { return game::MVManager::instance->soundManager->TakePlayed(); }
    // Counts the filled slots: a team holds one monster id per slot, with -1 for an empty one, so
    // [0,3,-1,-1,-1] gives 2. Id 0 is a real monster, hence >= 0.
    static int Occupied(const std::vector<int>& team) {
        return static_cast<int>(std::count_if(team.begin(), team.end(), [](int id) { return id >= 0; }));
    }
};

// Whatever the seed, the draw must never land on one of the four empty slots around monster 3.
TEST_F(TradeWorld, ASingleTeamMonsterIsAlwaysTheOneWanted) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        StartTrade("[-1,-1,3,-1,-1]", seed);
        ASSERT_NE(trade(), nullptr);
        ASSERT_NE(trade()->wantedMonster(), nullptr) << "seed " << seed;
        EXPECT_EQ(trade()->wantedMonster()->monsterId, 3) << "seed " << seed;
    }
}

TEST_F(TradeWorld, TheOfferNamesBothMonstersWithTheirFormsBesideTheirPortraits) {
    struct Case {
        const char* team;
        const char* wantedName;
        const char* wantedForm;
    };
    const Case cases[] = {
        {"[3,-1,-1,-1,-1]", "Emberpup", "FIRST FORM"},
        {"[-1,7,-1,-1,-1]", "Ripplotl", "SECOND FORM"},
        {"[-1,-1,-1,-1,2]", "Verdantaur", "FINAL FORM"},
        {"[5,-1,-1,-1,-1]", "Glacitan", "SINGLE FORM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.team);
        StartTrade(c.team);
        ASSERT_NE(trade(), nullptr);
        ASSERT_TRUE(screen()->shown());
        EXPECT_EQ(screen()->tWantedName->text, c.wantedName);
        EXPECT_EQ(screen()->tWantedForm->text, c.wantedForm);
        EXPECT_EQ(screen()->iWanted->sprite,
                  trade()->wantedMonster()->monsterCustomization.spriteMonster);
        // The first trader always gives the same monster, the middle form of its line.
        EXPECT_EQ(screen()->tGivenName->text, "Thornback");
        EXPECT_EQ(screen()->tGivenForm->text, "SECOND FORM");
        EXPECT_EQ(screen()->iGiven->sprite,
                  trade()->givenMonster()->monsterCustomization.spriteMonster);
    }
}

// With [3,0,3,-1,-1] the draw may pick either 3 or the 0. When it picks a 3, slot 0 must take the
// new monster and slot 2 must keep its 3.
TEST_F(TradeWorld, OfTwoOfAKindTheLowerSlotIsGivenUpWhicheverWasDrawn) {
    int emberpups = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        StartTrade("[3,0,3,-1,-1]", seed);
        ASSERT_NE(trade(), nullptr);
        // A round that asked for monster 0 says nothing about duplicates, so it is skipped and not
        // counted.
        if (trade()->wantedMonster()->monsterId != 3) continue;
        ++emberpups;
        const int given = trade()->givenId();
        trade()->Exchange();
        Play();
        // Long enough for the swap to reach the stored team, which happens before 2.7 seconds of
        // play.
        Run(3.f);
        EXPECT_EQ(StoredTeam(), (std::vector<int>{given, 0, 3, -1, -1})) << "seed " << seed;
    }
    // Without this floor the test would pass with nothing checked if every seed had drawn monster
    // 0.
    EXPECT_GE(emberpups, 4) << "the draw asked for the Emberpup often enough to tell";
}

TEST_F(TradeWorld, AnAcceptedTradeSwapsOnTheMapStoresTheTeamAndWinsAfterTheTraderLeaves) {
    StartTrade("[0,3,-1,-1,-1]");
    ASSERT_NE(trade(), nullptr);
    game::Trader* trader = trade()->trader();
    ASSERT_NE(trader, nullptr);
    EXPECT_TRUE(screen()->gameObject()->activeInHierarchy()) << "the offer in place of the home screen";
    EXPECT_FALSE(game()->menuHome->gameObject()->activeInHierarchy());
    EXPECT_FALSE(inventory()->gameObject()->activeInHierarchy())
        << "no team panel on a trade level";
    const int wanted = trade()->wantedMonster()->monsterId;
    const int given = trade()->givenId();
    const std::vector<int> before = StoredTeam();
    // The first slot holding the wanted id is the one the trade changes. For [0,3,-1,-1,-1],
    // wanting 3 gives slot 1 and a final team of [0,given,-1,-1,-1].
    const int slot = int(std::find(before.begin(), before.end(), wanted) - before.begin());
    ASSERT_NE(trade()->givenMonster(), nullptr);
    EXPECT_FALSE(trade()->givenMonster()->isEnemy());
    // Throws away the sounds of the start, so that the count below covers only the click.
    Played();

    std::vector<game::Game::States> states;
    // Added after the start, so the list holds only the changes that the trade itself causes.
    game()->onStateChange().AddListener(nullptr, [&](game::Game::States s) { states.push_back(s); });
    ASSERT_NE(screen()->bExchange.Get(), nullptr);
    screen()->bExchange->Click();
    Frame();
    EXPECT_EQ(game()->state(), game::Game::States::Playing);
    EXPECT_FALSE(screen()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(game()->menuGame->gameObject()->activeInHierarchy());
    EXPECT_FALSE(game()->menuGame->bBack->gameObject()->activeInHierarchy()) << "no way back";
    const std::vector<std::string> confirmed = Played();
    EXPECT_EQ(std::count(confirmed.begin(), confirmed.end(), "TradeConfirmed"), 1);

    Run(2.f);  // the first cube has released the wanted monster where the trader can take it
    const auto& allies = game()->map()->myMonsters();
    // The map's allies are indexed by team slot, so the size is checked before the lookup.
    ASSERT_LT(size_t(slot), allies.size());
    ASSERT_TRUE(allies[size_t(slot)]) << "the wanted monster is out";
    EXPECT_EQ(allies[size_t(slot)]->monsterId, wanted);
    EXPECT_EQ(StoredTeam(), before) << "not yet swapped";

    Run(0.7f);  // the second cube is back in the hand and has the trader's monster
    std::vector<int> after = before;
    after[size_t(slot)] = given;
    EXPECT_EQ(StoredTeam(), after) << "stored at once";
    EXPECT_EQ(Occupied(StoredTeam()), Occupied(before));
    EXPECT_EQ(trade()->givenMonster(), nullptr) << "called into the cube";

    // The reference turns false once the trader is destroyed, whereas the raw pointer would dangle
    // and could not be tested.
    const engine::Ref<game::Trader> leaving(trader);
    Run(3.f);
    EXPECT_FALSE(leaving) << "the trader has gone";
    EXPECT_EQ(game()->map()->NbAlliesRemaining(), 0) << "and the monster handed over with it";
    // The trader is gone but the win has not come yet: it follows after a delay, within the next
    // 1.6 seconds.
    EXPECT_EQ(game()->state(), game::Game::States::Playing);
    Run(1.6f);
    EXPECT_EQ(game()->state(), game::Game::States::Win) << "the emptied step wins";
    EXPECT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), 8);
    EXPECT_EQ(states, (std::vector<game::Game::States>{game::Game::States::Playing, game::Game::States::Win}));
}

TEST_F(TradeWorld, ARefusalSkipsTheLevelWithoutAWin) {
    StartTrade("[0,3,-1,-1,-1]");
    std::vector<game::Game::States> states;
    game()->onStateChange().AddListener(nullptr, [&](game::Game::States s) { states.push_back(s); });
    const std::vector<int> before = StoredTeam();
    screen()->bNo->Click();
    Frame();
    // A refusal passes through Playing on its way to Home, and Win must not appear in between. The
    // level still moves from 7 to 8.
    EXPECT_EQ(states, (std::vector<game::Game::States>{game::Game::States::Playing, game::Game::States::Home}));
    EXPECT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), 8);
    EXPECT_EQ(trade(), nullptr) << "the next level's map";
    EXPECT_EQ(StoredTeam(), before);
    // The trade level hides the back button, so the next level is played to see that it does not
    // stay hidden.
    Play();
    EXPECT_TRUE(game()->menuGame->bBack->gameObject()->activeInHierarchy())
        << "the back button is back";
}

TEST_F(TradeWorld, ATeamWithNothingToTradeSkipsToTheNextLevelsMap) {
    StartTrade("[-1,-1,-1,-1,-1]");
    // The skip is complete one frame after the start, with no click needed.
    Frame();
    EXPECT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), 8);
    EXPECT_EQ(trade(), nullptr) << "the map of level 8 in its place";
    ASSERT_NE(game()->map(), nullptr);
    EXPECT_EQ(game()->state(), game::Game::States::Home);
    EXPECT_TRUE(game()->menuHome->gameObject()->activeInHierarchy());
    EXPECT_FALSE(screen()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(inventory()->gameObject()->activeInHierarchy());
    // Reads the button's own flag, which does not depend on whether the menu around it is shown.
    EXPECT_TRUE(game()->menuGame->bBack->gameObject()->activeSelf());

    // Play, then back: the same level 8 map again.
    Play();
    // Going back must neither advance the level again nor return to the skipped trade.
    game()->menuGame->bBack->Click();
    Frame();
    EXPECT_EQ(game()->state(), game::Game::States::Home);
    EXPECT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), 8);
    EXPECT_EQ(trade(), nullptr);
}

}  // namespace
