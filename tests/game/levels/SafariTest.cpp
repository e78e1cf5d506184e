// The safari: its home-screen buttons locked and unlocked by the stored level, the ten roaming,
// toughened wild monsters it spawns, its 20 s of play ending in a win, and leaving it early.
#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/MenuGame.h"
#include "game/core/MenuHome.h"
#include "game/core/ResourcesManager.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/core/TeamFullHint.h"
#include "game/core/TimeBar.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/levels/BSafari.h"
#include "game/levels/Safari.h"
#include "game/monsters/AggressiveBehaviour.h"
#include "game/monsters/Monster.h"
#include "game/monsters/RoamingBehaviour.h"
#include "game/player/CaptureCube.h"
#include "game/player/Character.h"
#include "game/player/MonsterInventory.h"
#include "tests/game/player/TeamWorld.h"

using namespace team_test;

namespace {

// Each test writes a level, and sometimes a team, into the stored preferences, starts the game on
// them and drives it through real buttons and frames. The usual path is home screen, a card's
// click, a frame for the map to be rebuilt, then Play and a stretch of running time. The accessors
// look their objects up afresh on each call because a start, a tap on a card or leaving can
// replace the map. A null safari() is how the tests recognise that the level's own map is
// standing.
class SafariWorld : public TeamWorld {
protected:
    // `team`: the stored team, when given (an empty team skips a trade level at once).
    void StartAt(int level, const char* team = nullptr) {
        // The wipe comes first so that a second start in the same test doesn't inherit the earlier
        // team when `team` is null. The values are stored before Start so that the game comes up
        // with them.
        env.prefs->DeleteAll();
        StoreInt("LEVEL1", level);
        if (team) Store("MONSTERS1", team);
        Start();
    }
    // The home screen's buttons, in scene order.
    std::vector<game::BSafari*> Buttons() const {
        // The order matters to callers: they take front() and back() as two different cards and
        // read their unlock levels from them.
        return game()->menuHome->tSafaris->gameObject()->GetComponentsInChildren<game::BSafari>(true);
    }
    game::BSafari* ButtonFor(const std::string& map) const {
        for (game::BSafari* b : Buttons())
            if (b->safariMap.path == map) return b;
        return nullptr;
    }
    game::Safari* safari() const { return game()->map() ? game()->map()->GetComponent<game::Safari>() : nullptr; }
    game::TimeBar* bar() const { return game()->menuGame->timeBanner.Get(); }
    std::vector<game::Monster*> Wild() const {
        // Unlike safari(), this doesn't check for a missing map, so call it once a map is known to
        // stand.
        return game()->map()->steps()->gameObject()->GetComponentsInChildren<game::Monster>(false);
    }
    std::vector<std::string> Played() {
        return game::MVManager::instance->soundManager->TakePlayed();
    }
    game::TeamFullHint* Full() const {
        // Looked up by its scene path, so renaming or moving the object makes this null, and the
        // tests use the result without checking it.
        engine::GameObject* o = scene->Find("Canvas/MenuGame/TeamFull");
        return o ? o->GetComponent<game::TeamFullHint>() : nullptr;
    }
};

TEST_F(SafariWorld, AButtonWorksFromItsLevelOnAndIsGreyWithItsBannerBelowIt) {
    StartAt(1);
    ASSERT_GE(Buttons().size(), 2u) << "at least two safaris on the home screen";
    for (game::BSafari* b : Buttons()) {
        ASSERT_NE(b->safariMap.Get(), nullptr) << b->gameObject()->name;
        ASSERT_NE(b->bSafari.Get(), nullptr) << b->gameObject()->name;
        ASSERT_NE(b->bannerUnlock.Get(), nullptr) << b->gameObject()->name;
    }
    std::vector<int> unlocks;
    // The levels are copied out as plain numbers because the loop below restarts the game, and the
    // thresholds then follow the scene instead of being repeated here.
    for (game::BSafari* b : Buttons()) unlocks.push_back(b->levelUnlock);
    // Both sides of two thresholds are tried: with unlocks at 4 and 9 these would be levels 3, 4,
    // 8 and 9, so an off-by-one in the comparison shows up.
    for (int level : {unlocks.front() - 1, unlocks.front(), unlocks.back() - 1, unlocks.back()}) {
        StartAt(level, "[0,-1,-1,-1,-1]");  // a team that can trade stays at a trade level
        for (game::BSafari* b : Buttons()) {
            // The unlock level itself counts as unlocked.
            const bool works = level >= b->levelUnlock;
            const std::string what = b->gameObject()->name + " at level " + std::to_string(level);
            EXPECT_EQ(b->bSafari->enabled(), works) << what;
            EXPECT_EQ(b->bannerUnlock->activeSelf(), !works) << what;
            const engine::Color tint = b->GetComponent<engine::Image>()->color;
            EXPECT_FLOAT_EQ(tint.r, works ? 1.f : 0.5f) << what;
            // Grey means darker, not fainter: the colour halves while the opacity stays full.
            EXPECT_FLOAT_EQ(tint.a, 1.f) << what;
        }
    }
}

TEST_F(SafariWorld, TheHomeScreenUnlocksAButtonOnceAWinReachesItsLevel) {
    StartAt(1);
    game::BSafari* first = Buttons().front();
    // The first start serves to read the card's unlock level; the second begins one level short of
    // it. The card is then fetched again, since the pointer belongs to the earlier start.
    StartAt(first->levelUnlock - 1);
    first = Buttons().front();
    ASSERT_FALSE(first->bSafari->enabled());
    Play();
    // Setting the state directly stands in for winning a fight; the win raises the stored level by
    // one, which is just enough for this card.
    game()->SetState(game::Game::States::Win);
    Frame();
    game()->SetState(game::Game::States::Home);
    Frame();
    // `first` is the same object that was locked before play, so this proves the existing card is
    // refreshed and not merely set up correctly at a start.
    EXPECT_TRUE(first->bSafari->enabled()) << "checked again at the home screen's display";
    EXPECT_FALSE(first->bannerUnlock->activeSelf());
}

// A trade level with nothing to trade is skipped while home shows: the cards follow the new
// level at once, and the trader who never came neither greets nor leaves in smoke.
TEST_F(SafariWorld, ASkippedTradeUnlocksTheNextLevelsCardAtOnceAndMakesNoTraderSound) {
    StartAt(1);
    const int unlock = Buttons().back()->levelUnlock;
    // This relies on the level just below the last card's unlock being a trade level. The
    // assertion on the stored level fails first if the levels are ever rearranged.
    StartAt(unlock - 1, "[-1,-1,-1,-1,-1]");
    Frame();
    ASSERT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), unlock) << "the trade level is skipped";
    game::BSafari* card = Buttons().back();
    EXPECT_TRUE(card->bSafari->enabled());
    EXPECT_FALSE(card->bannerUnlock->activeSelf());
    const std::vector<std::string> sounds = Played();
    for (const char* name : {"TradeVoice", "SmokePuff"})
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), name), 0) << name;
}

TEST_F(SafariWorld, OpeningOneSpawnsTenRoamingWildMonstersThreeTimesAsTough) {
    StartAt(8);
    game::BSafari* b = Buttons().front();
    b->bSafari->Click();
    Frame();
    Frame();
    ASSERT_NE(safari(), nullptr);
    EXPECT_EQ(game()->state(), game::Game::States::Home) << "play starts from the home screen";
    EXPECT_TRUE(game()->menuHome->tSafaris->gameObject()->activeSelf()) << "the row stays";
    EXPECT_TRUE(b->bannerChosen->activeSelf()) << "the card says it is chosen";
    const std::vector<game::Monster*> wild = Wild();
    ASSERT_EQ(wild.size(), 10u);
    for (game::Monster* m : wild) {
        EXPECT_TRUE(m->isEnemy());
        EXPECT_NE(dynamic_cast<game::RoamingBehaviour*>(m->aMonsterBehaviour()), nullptr);
        EXPECT_EQ(m->GetComponent<game::AggressiveBehaviour>(), nullptr) << "its fighting behaviour is gone";
        const game::Monster* kind = game::MVBehaviour::RESOURCESMANAGER->GetMonster(m->monsterId);
        // The expected health comes from the kind's own prefab, so rebalancing a monster doesn't
        // break the test: a kind with 40 health must roam with 120.
        EXPECT_FLOAT_EQ(m->maxHp(), 3.f * kind->hp);
        bool fromPool = false;
        // Spawned monsters are compared with the pool by id, because an instance is never the same
        // object as its prefab.
        for (const auto& pf : safari()->monsterPool) fromPool = fromPool || pf->monsterId == m->monsterId;
        EXPECT_TRUE(fromPool) << m->monsterId;
    }
}

TEST_F(SafariWorld, TheChosenCardIsMarkedAndASecondTapPutsTheLevelsOwnMapBack) {
    StartAt(8);
    // Taken before the first tap, while the template is still the level's own. Paths are compared
    // because they name the same map even after it is built again.
    const std::string own = engine::AssetDatabase::Current()->PathOf(game()->mapTemplate()->gameObject());
    const std::vector<game::BSafari*> cards = Buttons();
    ASSERT_GE(cards.size(), 2u);
    auto mapNow = [&] {
        return engine::AssetDatabase::Current()->PathOf(game()->mapTemplate()->gameObject());
    };
    auto marked = [&] {
        std::vector<bool> out;
        for (const game::BSafari* b : cards) out.push_back(b->bannerChosen->activeSelf());
        return out;
    };
    // The expected lists have two entries, so adding a third card to the home screen means
    // extending this line and each row of the table.
    EXPECT_EQ(marked(), (std::vector<bool>{false, false}));
    struct Tap {
        int card;
        std::string map;  // empty: the level's own
        std::vector<bool> marked;
    };
    const std::vector<Tap> taps = {
        {0, cards[0]->safariMap.path, {true, false}},
        {1, cards[1]->safariMap.path, {false, true}},  // another card changes the safari
        {1, "", {false, false}},                       // the chosen one again: back to the level
        {0, cards[0]->safariMap.path, {true, false}},
        {0, "", {false, false}},
    };
    // The taps build on one another: each row starts from the choice the previous one left, so
    // their order is part of the test.
    for (size_t i = 0; i < taps.size(); ++i) {
        SCOPED_TRACE("tap " + std::to_string(i));
        cards[size_t(taps[i].card)]->bSafari->Click();
        Frame();
        EXPECT_EQ(mapNow(), taps[i].map.empty() ? own : taps[i].map);
        EXPECT_EQ(safari() != nullptr, !taps[i].map.empty());
        EXPECT_EQ(marked(), taps[i].marked);
        EXPECT_EQ(game()->state(), game::Game::States::Home);
        EXPECT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), 8);
    }
}

TEST_F(SafariWorld, PlayHandsOverTheCubeOfTheFirstFreeSlotOrSaysTheTeamIsFull) {
    // Two conditions decide a row: the slot is empty and its level is reached. At level 3 the team
    // [0,3,0,-1,-1] has slots 3 and 4 empty, but they open at 5 and 8, so no cube is handed over
    // and the notice shows.
    struct Case {
        int level;
        const char* team;
        int cube;   // the slot whose cube is in the hand; -1 none
        bool full;  // the notice is up
    };
    // Slots open at levels 1, 1, 3, 5 and 8: a locked slot is no room for a capture.
    const Case cases[] = {
        {8, "[0,3,-1,-1,-1]", 2, false}, {8, "[-1,3,0,3,0]", 0, false},
        {8, "[0,3,0,3,-1]", 4, false},   {8, "[0,3,0,3,0]", -1, true},
        {3, "[0,3,0,-1,-1]", -1, true},  {3, "[0,-1,0,-1,-1]", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.team) + " at level " + std::to_string(c.level));
        env.prefs->DeleteAll();
        Store("MONSTERS1", c.team);
        StoreInt("LEVEL1", c.level);
        Start();
        Buttons().front()->bSafari->Click();
        Frame();
        Play();
        Run(0.6f);
        const auto* cube =
            dynamic_cast<const game::CaptureCube*>(player()->character()->throwable());
        // Slot 0 is a valid answer, so an empty hand is reported as -1. The cast also gives null
        // when the hand holds something other than a capture cube.
        EXPECT_EQ(cube ? cube->cubeId() : -1, c.cube);
        if (cube) {
            EXPECT_EQ(cube->pfMonsterToSpawn(), nullptr) << "an empty cube: ready to capture";
        }
        EXPECT_EQ(Full()->shown(), c.full);
    }
}

TEST_F(SafariWorld, TheFullTeamNoticeGoesOnceASlotIsFreedAndNeverShowsOffASafari) {
    env.prefs->DeleteAll();
    Store("MONSTERS1", "[0,3,0,3,0]");
    StoreInt("LEVEL1", 8);
    Start();
    Play();
    EXPECT_FALSE(Full()->shown()) << "a full team on a level is no news";
    game()->SetState(game::Game::States::Home);
    Frame();
    EXPECT_FALSE(Full()->shown());
    Buttons().front()->bSafari->Click();
    Frame();
    EXPECT_FALSE(Full()->shown()) << "not before play";
    Play();
    EXPECT_TRUE(Full()->shown());
    // The slot is changed in the middle of play, so the notice has to follow the inventory rather
    // than be settled once when play starts.
    inventory()->SetSlot(3, nullptr);
    Frame();
    EXPECT_FALSE(Full()->shown()) << "room again";
    // Kind 3 is what the stored team had in this slot, so the team is exactly as full as before.
    inventory()->SetSlot(3, game::MVBehaviour::RESOURCESMANAGER->GetMonster(3));
    Frame();
    EXPECT_TRUE(Full()->shown());
}

TEST_F(SafariWorld, TwentySecondsOfPlayWinItAndRaiseTheStoredLevel) {
    StartAt(8);
    Buttons().front()->bSafari->Click();
    Frame();
    Play();
    ASSERT_TRUE(bar()->gameObject()->activeInHierarchy());
    // The result is dropped on purpose: it clears the sounds made so far, so the later list covers
    // the timed run.
    Played();
    // The two runs straddle the limit: 19.9 s leaves 0.1 s on the clock, and 0.2 s more passes 20
    // s.
    Run(19.9f);
    EXPECT_EQ(game()->state(), game::Game::States::Playing);
    EXPECT_NEAR(safari()->timeLeft(), 0.1f, 0.03f);
    Run(0.2f);
    EXPECT_EQ(game()->state(), game::Game::States::Win);
    EXPECT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), 9);
    const std::vector<std::string> s = Played();
    const auto end = std::find(s.begin(), s.end(), "SafariEnd");
    ASSERT_NE(end, s.end());
    // The search starts at the whistle, so a win sound played before it would not satisfy the
    // check.
    EXPECT_NE(std::find(end, s.end(), "Win"), s.end()) << "the whistle, then the win";
    EXPECT_FALSE(bar()->gameObject()->activeSelf());
}

TEST_F(SafariWorld, LeavingEarlyBuildsTheLevelsOwnMapAndTheBarNeverEndsIt) {
    StartAt(8);
    const std::string own =
        engine::AssetDatabase::Current()->PathOf(game()->mapTemplate()->gameObject());
    Buttons().front()->bSafari->Click();
    Frame();
    Play();
    // Leaving after 5 s means the bar still has 15 s to go when the safari is abandoned.
    Run(5.f);
    game()->menuGame->bBack->Click();
    Frame();
    EXPECT_EQ(safari(), nullptr);
    EXPECT_EQ(engine::AssetDatabase::Current()->PathOf(game()->mapTemplate()->gameObject()), own);
    EXPECT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), 8);
    EXPECT_FALSE(bar()->gameObject()->activeSelf());
    Play();
    // These 20 s outlast the 15 s the abandoned bar had left, so a completion still attached to it
    // would fire within this run.
    Run(20.f);
    // Any state but a win is accepted, since the level's own fight is free to develop during the
    // run.
    EXPECT_NE(game()->state(), game::Game::States::Win) << "the old bar's completion was forgotten";
    EXPECT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), 8);
}

}  // namespace
