// What the screens tell the player about the level, in the shipped scene: the in-game strip (the
// level and a dot per step, following the steps as they are cleared, out of the safari's way), the
// win screen's three stars (the win, no knock-out, a quick win) and their pops, and the first
// level's capture lesson, which goes for good with the first capture.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/LevelHud.h"
#include "game/core/LevelStars.h"
#include "game/core/Map.h"
#include "game/core/MenuHome.h"
#include "game/core/MenuWin.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/core/TutoCapture.h"
#include "game/framework/MVDataManager.h"
#include "game/framework/MVManager.h"
#include "game/levels/BSafari.h"
#include "game/levels/Safari.h"
#include "game/monsters/Monster.h"
#include "game/player/CaptureCube.h"
#include "tests/game/player/TeamWorld.h"

using namespace team_test;
using game::LevelHud;
using game::LevelStars;

namespace {

class Hud : public TeamWorld {
protected:
    template <class T>
    T* Find() const {
        for (engine::GameObject* o : scene->AllObjects())
            if (auto* c = o->GetComponent<T>()) return c;
        return nullptr;
    }
    LevelHud* hud() const { return Find<LevelHud>(); }
    game::TutoCapture* lesson() const { return Find<game::TutoCapture>(); }
    game::MenuWin* win() const { return game()->menuWin.Get(); }
    game::Steps* steps() const { return game()->map()->steps(); }

    std::vector<std::string> Dots() const {
        std::vector<std::string> out;
        for (int i = 0; i < hud()->dotCount(); ++i)
            out.push_back(game::ToString(hud()->dotState(i)));
        return out;
    }
    // Takes every monster off the current step, as a fight or a capture would.
    void ClearStep() {
        for (game::AMonster* m : game()->map()->MonstersOnCurrentStep())
            scene->DestroyImmediate(m->gameObject());
    }
    // Captures the first monster of the current step with the cube in the hand.
    void CaptureFirst() {
        auto* cube = dynamic_cast<game::CaptureCube*>(player()->character()->throwable());
        ASSERT_NE(cube, nullptr) << "an empty cube in the hand";
        const auto monsters = game()->map()->MonstersOnCurrentStep();
        ASSERT_FALSE(monsters.empty());
        cube->Capture(dynamic_cast<game::Monster*>(monsters.front()));
        Frame();
    }
};

TEST_F(Hud, TheStripShowsTheLevelAndFollowsTheStepsDotByDot) {
    StoreInt("LEVEL1", 4);
    Start();
    Play();
    ASSERT_NE(hud(), nullptr);
    EXPECT_EQ(hud()->labelText(), "Level 4");
    const int n = steps()->count();
    ASSERT_GE(n, 2) << "a map of several steps";
    ASSERT_EQ(hud()->dotCount(), n) << "one dot per step";
    // The dots after each cleared step, and once the last one is cleared.
    std::vector<std::vector<std::string>> seen{Dots()};
    for (int s = 0; s < n; ++s) {
        ClearStep();
        Frame();
        seen.push_back(Dots());
        if (s + 1 < n) Run(game::Steps::STEP_DELAY + 0.2f);
    }
    std::vector<std::vector<std::string>> expected;
    for (int s = 0; s <= n; ++s) {
        std::vector<std::string> dots;
        for (int i = 0; i < n; ++i) dots.push_back(i < s ? "done" : i == s ? "current" : "ahead");
        expected.push_back(dots);
    }
    EXPECT_EQ(seen, expected);
    // The three looks differ in size, not only in colour: the current dot is the largest.
    EXPECT_GT(hud()->currentLook.scale, hud()->doneLook.scale);
    EXPECT_GT(hud()->doneLook.scale, hud()->aheadLook.scale);
    EXPECT_NE(hud()->aheadLook.core, hud()->aheadLook.ring) << "a step ahead is a hollow ring";
}

TEST_F(Hud, ANewMapGetsItsOwnDotsAndTheSafariHidesThemUnderItsTimeBar) {
    StoreInt("LEVEL1", 3);
    Start();
    Play();
    EXPECT_TRUE(hud()->dotsShown());
    const auto* label = hud()->tLevel->GetComponent<engine::RectTransform>();
    const glm::vec2 usual = label->anchoredPosition;
    game()->SetState(game::Game::States::Home);
    Frame();
    auto* safari =
        game()->menuHome->tSafaris->gameObject()->GetComponentInChildren<game::BSafari>();
    ASSERT_NE(safari, nullptr);
    safari->bSafari->Click();
    Frame();
    Play();
    ASSERT_TRUE(game()->map()->IsSafari());
    EXPECT_EQ(hud()->dotCount(), steps()->count()) << "rebuilt for the new map";
    EXPECT_FALSE(hud()->dotsShown()) << "the time bar has the top of the screen";
    EXPECT_EQ(label->anchoredPosition, hud()->safariLabelPosition)
        << "the label sits below the bar";
    EXPECT_EQ(hud()->labelText(), "Meadow Safari") << "the safari, not the level it is played at";
    game()->SetState(game::Game::States::Home);
    Frame();
    Play();
    EXPECT_TRUE(hud()->dotsShown()) << "back on the level's own map";
    EXPECT_EQ(label->anchoredPosition, usual);
    EXPECT_EQ(hud()->labelText(), "Level 3");
}

TEST(LevelStarsRule, OneForTheWinOneWithoutKnockOutOneForAQuickWin) {
    struct Case {
        bool won;
        int knockOuts;
        float seconds;
        int steps;
        std::array<bool, 3> earned;
    };
    const float quick2 = LevelStars::QUICK_SECONDS_PER_STEP * 2;
    const Case cases[] = {
        {true, 0, quick2 - 0.1f, 2, {true, true, true}},
        {true, 1, quick2 - 0.1f, 2, {true, false, true}},
        {true, 0, quick2, 2, {true, true, false}},  // at the limit is not under it
        {true, 3, quick2 + 30.f, 2, {true, false, false}},
        {true, 0, LevelStars::QUICK_SECONDS_PER_STEP - 1, 0, {true, true, true}},  // no steps: one
        {true, 0, NAN, 2, {true, true, false}},
        {false, 0, 1.f, 2, {false, false, false}},
    };
    for (const Case& c : cases) {
        const LevelStars stars = LevelStars::For(c.won, c.knockOuts, c.seconds, c.steps);
        EXPECT_EQ(stars.earned(), c.earned) << c.knockOuts << " knock-outs, " << c.seconds << " s";
        EXPECT_EQ(stars.count(), int(c.earned[0]) + int(c.earned[1]) + int(c.earned[2]));
    }
}

TEST_F(Hud, TheWinScreenLightsTheStarsEarnedOneAfterAnother) {
    Start();
    // A knock-out at home (an evolution stage, say) is not the level's; the one in play is.
    game::Monster::onTeamMonsterKnockedOut().Invoke(nullptr);
    Play();
    Run(1.f);
    game()->SetState(game::Game::States::Win);
    ASSERT_TRUE(win()->shown());
    EXPECT_EQ(win()->lastStars().earned(), (std::array<bool, 3>{true, true, true}));

    game()->SetState(game::Game::States::Home);
    Frame();
    Play();
    game::Monster::onTeamMonsterKnockedOut().Invoke(nullptr);
    Run(1.f);
    game()->SetState(game::Game::States::Win);
    EXPECT_EQ(win()->lastStars().earned(), (std::array<bool, 3>{true, false, true}));
    const auto& stars = win()->stars;
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_EQ(stars[1]->text, game::MenuWin::DIM_STAR);
    EXPECT_FLOAT_EQ(stars[1]->transform()->localScale.x, game::MenuWin::DIM_SCALE);
    EXPECT_EQ(stars[1]->color, win()->dimColor);
    // Lit stars wait unseen, then pop in order, one pop each.
    std::vector<int> pops{win()->popsStarted()};
    for (int i = 0; i < 3; ++i) {
        Run(game::MenuWin::POP_DELAY);
        pops.push_back(win()->popsStarted());
    }
    EXPECT_EQ(pops, (std::vector<int>{0, 1, 2, 2}));
    Run(1.f);
    for (int i : {0, 2}) {
        EXPECT_EQ(stars[size_t(i)]->text, game::MenuWin::LIT_STAR);
        EXPECT_EQ(stars[size_t(i)]->color, win()->litColor);
        EXPECT_NEAR(stars[size_t(i)]->transform()->localScale.x, 1.f, 1e-4f)
            << "settled after its pop";
    }
    EXPECT_EQ(win()->popsStarted(), 2);
}

TEST_F(Hud, ASlowWinHasNoSpeedStarAndEachLevelIsScoredAfresh) {
    Start();
    Play();
    game::Monster::onTeamMonsterKnockedOut().Invoke(nullptr);
    Run(LevelStars::QuickTime(steps()->count()) + 0.5f);
    game()->SetState(game::Game::States::Win);
    EXPECT_EQ(win()->lastStars().earned(), (std::array<bool, 3>{true, false, false}));
    game()->SetState(game::Game::States::Home);
    Frame();
    Play();
    Run(0.5f);
    game()->SetState(game::Game::States::Win);
    EXPECT_EQ(win()->lastStars().earned(), (std::array<bool, 3>{true, true, true}))
        << "the clock and the knock-outs start again with each level";
}

TEST_F(Hud, OnASafariTheSpeedStarIsForEmptyingItBeforeTheClockRunsOut) {
    for (bool emptied : {false, true}) {
        env.prefs->DeleteAll();
        StoreInt("LEVEL1", 3);
        Start();
        game()
            ->menuHome->tSafaris->gameObject()
            ->GetComponentInChildren<game::BSafari>()
            ->bSafari->Click();
        Frame();
        Play();
        ASSERT_TRUE(game()->map()->IsSafari());
        if (emptied) {
            Run(1.f);
            ClearStep();
        }
        // Uneven frames, as a window gets: the clock's last tick may land a hair before 20 s
        // of frame time have passed, and time up must still not count as quick.
        for (float t = 0.f; t < game::Safari::SAFARI_TIME + 2.f; t += 0.047f) scene->Tick(0.047f);
        ASSERT_EQ(game()->state(), game::Game::States::Win) << (emptied ? "emptied" : "time up");
        EXPECT_EQ(win()->lastStars().quick, emptied);
        EXPECT_TRUE(win()->lastStars().noKnockOut);
    }
}

TEST_F(Hud, TheLessonShowsOnTheFirstLevelUntilTheFirstCaptureEver) {
    Start();
    Play();
    ASSERT_NE(lesson(), nullptr);
    EXPECT_TRUE(lesson()->shown());
    EXPECT_EQ(lesson()->timesShown(), 1);
    Run(0.7f);  // slot 0's empty cube reaches the hand
    EXPECT_TRUE(lesson()->shown()) << "aiming alone does not end the lesson";
    CaptureFirst();
    EXPECT_FALSE(lesson()->shown()) << "gone with the first capture";
    EXPECT_EQ(env.prefs->GetInt(std::string(game::DataManager::FIRST_CAPTURE) + "1", 0), 1)
        << "stored at once";
    // Still on level 1 (no win yet): the retry has no lesson.
    game()->SetState(game::Game::States::Home);
    Frame();
    Play();
    EXPECT_FALSE(lesson()->shown());
    // A later run on the same store neither.
    Start();
    Play();
    EXPECT_FALSE(lesson()->shown());
    EXPECT_EQ(lesson()->timesShown(), 0);
}

TEST_F(Hud, TheLessonIsOnlyForTheFirstLevelAndOnlyInPlay) {
    struct Case {
        int level;
        bool captured;
        bool shown;
    };
    const Case cases[] = {{1, false, true}, {1, true, false}, {2, false, false}, {5, false, false}};
    for (const Case& c : cases) {
        env.prefs->DeleteAll();
        StoreInt("LEVEL1", c.level);
        if (c.captured) StoreInt("FIRSTCAPTURE1", 1);
        Start();
        EXPECT_FALSE(lesson()->shown()) << "not at home";
        Play();
        EXPECT_EQ(lesson()->shown(), c.shown) << "level " << c.level;
        game()->SetState(game::Game::States::Lose);
        EXPECT_FALSE(lesson()->shown()) << "not over the lose screen";
    }
}

TEST_F(Hud, TheLessonAsksForATapWhenCaptureIsHoldFree) {
    Start();
    Play();
    const auto words = [&] { return lesson()->tWords->text; };
    EXPECT_EQ(words(), game::TutoCapture::HOLD_WORDS);
    game::MVDataManager* data = game::MVManager::instance->dataManager.Get();
    data->ToggleHoldFreeCapture();
    EXPECT_EQ(words(), game::TutoCapture::TAP_WORDS) << "follows the switch while shown";
    game()->SetState(game::Game::States::Home);
    Frame();
    StoreInt("HOLDFREECAPTURE1", 0);  // straight into the store: no change is announced
    Play();
    EXPECT_TRUE(lesson()->shown());
    EXPECT_EQ(words(), game::TutoCapture::HOLD_WORDS) << "read again at the next showing";
}

}  // namespace
