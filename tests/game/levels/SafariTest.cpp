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
#include "game/core/TimeBar.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/levels/BSafari.h"
#include "game/levels/Safari.h"
#include "game/monsters/AggressiveBehaviour.h"
#include "game/monsters/Monster.h"
#include "game/monsters/RoamingBehaviour.h"
#include "tests/game/player/TeamWorld.h"

using namespace team_test;

namespace {

// Plays the safari through the running game: each test stores a level, starts the game, opens a
// safari by clicking its home-screen button where one is needed, and steps frames before reading
// the result. The helpers look everything up afresh from the current game and map, so a check sees
// whatever map stands at that moment. Buttons are fetched again after each StartAt instead of
// being carried over from the earlier start.
class SafariWorld : public TeamWorld {
protected:
    // Wipes every stored value first so that nothing from an earlier start in the same test leaks
    // in. The level has to be stored before Start for the game to come up at it.
    void StartAt(int level) {
        env.prefs->DeleteAll();
        StoreInt("LEVEL1", level);
        Start();
    }
    // The home screen's buttons, in scene order.
    std::vector<game::BSafari*> Buttons() const {
        // Passing true includes inactive objects, so buttons are found even while their row is
        // hidden.
        return game()->menuHome->tSafaris->gameObject()->GetComponentsInChildren<game::BSafari>(true);
    }
    game::BSafari* ButtonFor(const std::string& map) const {
        for (game::BSafari* b : Buttons())
            if (b->safariMap.path == map) return b;
        return nullptr;
    }
    // Null both without a map and on a map that isn't a safari, so a null answer is how a test
    // sees that the safari is gone.
    game::Safari* safari() const { return game()->map() ? game()->map()->GetComponent<game::Safari>() : nullptr; }
    game::TimeBar* bar() const { return game()->menuGame->timeBanner.Get(); }
    // Needs a built map. Inactive monsters are left out of the count.
    std::vector<game::Monster*> Wild() const {
        return game()->map()->steps()->gameObject()->GetComponentsInChildren<game::Monster>(false);
    }
    std::vector<std::string> Played() { return game::MVManager::instance->soundManager->TakePlayed(); }
};

TEST_F(SafariWorld, AButtonWorksFromItsLevelOnAndIsGreyWithItsBannerBelowIt) {
    StartAt(1);
    ASSERT_GE(Buttons().size(), 2u) << "at least two safaris on the home screen";
    for (game::BSafari* b : Buttons()) {
        ASSERT_NE(b->safariMap.Get(), nullptr) << b->gameObject()->name;
        ASSERT_NE(b->bSafari.Get(), nullptr) << b->gameObject()->name;
        ASSERT_NE(b->bannerUnlock.Get(), nullptr) << b->gameObject()->name;
    }
    // The levels are copied out as plain numbers because the loop below restarts the game on every
    // pass.
    std::vector<int> unlocks;
    for (game::BSafari* b : Buttons()) unlocks.push_back(b->levelUnlock);
    // Tries both sides of two thresholds, those of the first and last button in scene order. Were
    // the first to unlock at 8, levels 7 and 8 would be tried: locked, then open. Every button is
    // checked at each level, not just the one whose threshold it is.
    for (int level : {unlocks.front() - 1, unlocks.front(), unlocks.back() - 1, unlocks.back()}) {
        StartAt(level);
        for (game::BSafari* b : Buttons()) {
            const bool works = level >= b->levelUnlock;
            const std::string what = b->gameObject()->name + " at level " + std::to_string(level);
            EXPECT_EQ(b->bSafari->enabled(), works) << what;
            EXPECT_EQ(b->bannerUnlock->activeSelf(), !works) << what;
            const engine::Color tint = b->GetComponent<engine::Image>()->color;
            // Half brightness with full alpha: a locked button is darkened, not faded.
            EXPECT_FLOAT_EQ(tint.r, works ? 1.f : 0.5f) << what;
            EXPECT_FLOAT_EQ(tint.a, 1.f) << what;
        }
    }
}

TEST_F(SafariWorld, TheHomeScreenUnlocksAButtonOnceAWinReachesItsLevel) {
    StartAt(1);
    // This first start serves only to read the button's unlock level, which the second start then
    // undercuts by one.
    game::BSafari* first = Buttons().front();
    StartAt(first->levelUnlock - 1);
    first = Buttons().front();
    ASSERT_FALSE(first->bSafari->enabled());
    Play();
    // A win raises the stored level by one, just enough here: with an unlock level of 8, the game
    // starts at 7, the win stores 8, and 8 >= 8 opens the button.
    game()->SetState(game::Game::States::Win);
    Frame();
    game()->SetState(game::Game::States::Home);
    Frame();
    EXPECT_TRUE(first->bSafari->enabled()) << "checked again at the home screen's display";
    EXPECT_FALSE(first->bannerUnlock->activeSelf());
}

TEST_F(SafariWorld, OpeningOneSpawnsTenRoamingWildMonstersThreeTimesAsTough) {
    StartAt(8);
    game::BSafari* b = Buttons().front();
    b->bSafari->Click();
    Frame();
    Frame();
    ASSERT_NE(safari(), nullptr);
    EXPECT_EQ(game()->state(), game::Game::States::Home) << "play starts from the home screen";
    EXPECT_FALSE(game()->menuHome->tSafaris->gameObject()->activeSelf()) << "the row goes away";
    const std::vector<game::Monster*> wild = Wild();
    ASSERT_EQ(wild.size(), 10u);
    for (game::Monster* m : wild) {
        EXPECT_TRUE(m->isEnemy());
        EXPECT_NE(dynamic_cast<game::RoamingBehaviour*>(m->aMonsterBehaviour()), nullptr);
        EXPECT_EQ(m->GetComponent<game::AggressiveBehaviour>(), nullptr) << "its fighting behaviour is gone";
        // The kind's own hp is the unscaled reference: 50 there must give 150 on the spawned
        // monster.
        const game::Monster* kind = game::MVBehaviour::RESOURCESMANAGER->GetMonster(m->monsterId);
        EXPECT_FLOAT_EQ(m->maxHp(), 3.f * kind->hp);
        bool fromPool = false;
        // Monsters may repeat, so each one only has to match some entry of the pool by id.
        for (const auto& pf : safari()->monsterPool) fromPool = fromPool || pf->monsterId == m->monsterId;
        EXPECT_TRUE(fromPool) << m->monsterId;
    }
}

TEST_F(SafariWorld, TwentySecondsOfPlayWinItAndRaiseTheStoredLevel) {
    StartAt(8);
    Buttons().front()->bSafari->Click();
    Frame();
    Play();
    ASSERT_TRUE(bar()->gameObject()->activeInHierarchy());
    // The result is dropped on purpose: sounds from the start and the click must not mix with
    // those read after the win.
    Played();
    // Stops just short of the end, so 20 - 19.9 leaves 0.1 s; the next 0.2 s crosses the limit.
    // Together they pin the length from both sides.
    Run(19.9f);
    EXPECT_EQ(game()->state(), game::Game::States::Playing);
    EXPECT_NEAR(safari()->timeLeft(), 0.1f, 0.03f);
    Run(0.2f);
    EXPECT_EQ(game()->state(), game::Game::States::Win);
    EXPECT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), 9);
    const std::vector<std::string> s = Played();
    const auto end = std::find(s.begin(), s.end(), "SafariEnd");
    ASSERT_NE(end, s.end());
    // The search starts at the whistle, so a win sound played before it would not count.
    EXPECT_NE(std::find(end, s.end(), "Win"), s.end()) << "the whistle, then the win";
    EXPECT_FALSE(bar()->gameObject()->activeSelf());
}

TEST_F(SafariWorld, LeavingEarlyBuildsTheLevelsOwnMapAndTheBarNeverEndsIt) {
    StartAt(8);
    // Taken before the click, as the reference for the template that must be back after leaving.
    const std::string own = engine::AssetDatabase::Current()->PathOf(game()->mapTemplate()->gameObject());
    Buttons().front()->bSafari->Click();
    Frame();
    Play();
    Run(5.f);
    game()->menuGame->bBack->Click();
    Frame();
    EXPECT_EQ(safari(), nullptr);
    EXPECT_EQ(engine::AssetDatabase::Current()->PathOf(game()->mapTemplate()->gameObject()), own);
    EXPECT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), 8);
    EXPECT_FALSE(bar()->gameObject()->activeSelf());
    Play();
    // Leaving after 5 s left 15 s on the old bar, so 20 s of play goes well past the moment it
    // would have completed. The check rules out a win only, and the stored level must still be 8.
    Run(20.f);
    EXPECT_NE(game()->state(), game::Game::States::Win) << "the old bar's completion was forgotten";
    EXPECT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), 8);
}

}  // namespace
