// The stadium: the trainer banner, the intro's timeline (cameras, team panel, the trainer's pose),
// the camera cut at each throw, the closing shot, the revenge offer and what the stadium leaves
// behind when it goes.
#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/platform/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/MenuGame.h"
#include "game/core/MenuLose.h"
#include "game/core/ResourcesManager.h"
#include "game/player/Character.h"
#include "tests/game/levels/StadiumWorld.h"

using namespace stadium_test;

namespace {

// The tests start a stadium level, let the intro run and compare what the player would see with a
// fixed timeline. PlayFor records one sample per frame and FirstTime finds when a condition first
// held, so a single run can answer several timing questions. FaceFramed judges the picture itself
// by projecting the trainer's head through the main camera. The times hang together: the trainer
// becomes active at 3.5 s, the team panel returns at 5.5 s and the first throw cuts the camera at
// about 6.5 s.
class StadiumTest : public StadiumWorld {
protected:
    engine::GameObject* banner() const { return game()->menuGame->trainerBanner.Get(); }
    // The whole parent chain counts: the panel is not shown while anything above it is switched
    // off.
    bool PanelShown() const { return inventory()->gameObject()->activeInHierarchy(); }
    // The trainer camera slides sideways, so its x tells which slide has finished: -1 after the
    // intro, +1 after the closing shot.
    float TrainerCamX() const { return stadium()->cinematic.trainercam->transform()->position().x; }
    // Where the trainer's face is on the screen, in pixels (z: its depth in front of the eye).
    glm::vec3 FaceOnScreen() const {
        const engine::Transform* head = trainer()->transform()->Find("Figure/Head");
        const engine::Camera* eye = engine::Camera::main();
        // The negative depth makes FaceFramed fail when the head or the camera is missing, instead
        // of crashing or passing by accident.
        if (!head || !eye) return glm::vec3(-1.f);
        return eye->WorldToScreenPoint(head->position());
    }
    // Whether the face is framed: in the picture, in front of the eye, and clear of the name
    // banner across the top (by a head's height, 8 % of the screen at this lens).
    ::testing::AssertionResult FaceFramed() const {
        const glm::vec3 face = FaceOnScreen();
        const float w = float(engine::Services::ScreenWidth()),
                    h = float(engine::Services::ScreenHeight());
        const auto* bannerBox = banner()->GetComponent<engine::RectTransform>();
        // Screen y grows upwards, so the banner's lower edge is its minimum. Without a rectangle
        // the top of the screen is the limit.
        const float bannerBottom = bannerBox ? bannerBox->screenRect().min.y : h;
        // Depth is tested as well because a point behind the eye can still project into the
        // picture. On a screen 1000 pixels high with the banner's edge at 850, the face must lie
        // between 300 and 770.
        if (face.z <= 0.f || face.x < 0.2f * w || face.x > 0.8f * w || face.y < 0.3f * h ||
            face.y > bannerBottom - 0.08f * h)
            return ::testing::AssertionFailure()
                   << "the face at " << face.x << ", " << face.y << " (depth " << face.z
                   << "), the banner from " << bannerBottom << " up";
        return ::testing::AssertionSuccess();
    }

    // One sample a frame from Play on.
    struct Sample {
        float t;
        std::string camera;
        bool panel;
        bool trainerActive;
        int onField;
    };
    std::vector<Sample> PlayFor(float seconds) {
        std::vector<Sample> samples;
        Play();
        // Adding a half rounds to the nearest frame, so a product that lands just under a whole
        // number doesn't lose one: 9 s gives 540 samples.
        for (int i = 1; i <= int(seconds * 60 + 0.5f); ++i) {
            // The sample is taken before the frame runs, so the first one, at 1/60 s, shows the
            // state Play itself leaves behind.
            samples.push_back(
                {float(i) / 60.f, LiveCamera(), PanelShown(), trainer()->isActive(), OnField()});
            Frame();
        }
        return samples;
    }
    // The first sample at which `f` holds; -1 when it never does.
    template <class F>
    static float FirstTime(const std::vector<Sample>& samples, F f) {
        // The -1 lies far from the times the tests expect, so an event that never happens fails
        // their comparison without a separate check.
        for (const Sample& s : samples)
            if (f(s)) return s.t;
        return -1.f;
    }
};

TEST_F(StadiumTest, TheBannerNamesTheTrainerFromTheStartButShowsOnlyWithTheIntro) {
    StartStadium();
    ASSERT_NE(banner(), nullptr);
    auto* text = banner()->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, trainer()->firstname);
    // The previous check ties the banner to whichever trainer stands there; this one pins which
    // trainer the first stadium has.
    EXPECT_EQ(text->text, "Rocco") << "the first stadium's trainer";
    EXPECT_FALSE(banner()->activeSelf()) << "hidden at home";
    Play();
    EXPECT_TRUE(banner()->activeInHierarchy());
}

TEST_F(StadiumTest, TheIntroShowsTheTrainerThenHandsOverAndCutsAtTheFirstThrow) {
    StartStadium();
    EXPECT_EQ(LiveCamera(), "GameplayCamera") << "both cinematic cameras wait for the intro";
    // Nine seconds reach past the last event checked, the first monsters on the field at about 8.1
    // s.
    const std::vector<Sample> s = PlayFor(9.f);
    const std::vector<std::string> sounds = Played();
    EXPECT_EQ(Count(sounds, "BattleIntro"), 1);

    EXPECT_EQ(s.front().camera, "TrainerCam") << "the intro looks at the trainer";
    const float cut = FirstTime(s, [](const Sample& x) { return x.camera == "TransitionCam"; });
    EXPECT_NEAR(cut, 6.5f, 0.1f) << "the first throw, about 3 s after the trainer's activation";
    int transitionFrames = 0;
    // Counting frames catches both a shot that lingers and one that comes back later.
    for (const Sample& x : s) transitionFrames += x.camera == "TransitionCam";
    EXPECT_EQ(transitionFrames, 1) << "the transition camera is live for one frame";
    // As this finds the first gameplay frame of the whole run, it also proves that view never
    // appeared before the cut. The tolerance is far below one frame, about 0.0167 s.
    EXPECT_NEAR(FirstTime(s, [](const Sample& x) { return x.camera == "GameplayCamera"; }),
                cut + 1.f / 60.f, 1e-4f)
        << "then the gameplay view returns";
    for (const Sample& x : s)
        if (x.t < cut) {
            EXPECT_EQ(x.camera, "TrainerCam") << "at " << x.t;
        }

    EXPECT_NEAR(FirstTime(s, [](const Sample& x) { return x.trainerActive; }), 3.5f, 0.05f)
        << "the intro's end hands over to the trainer";
    EXPECT_NEAR(FirstTime(s, [](const Sample& x) { return x.panel; }), 5.5f, 0.05f)
        << "the team panel is back 2 s after the intro";
    // The check starts at 5.55 s, the latest moment the line above accepts, and makes sure the
    // panel doesn't vanish again.
    for (const Sample& x : s)
        if (x.t > 5.55f) {
            EXPECT_TRUE(x.panel) << "at " << x.t;
        }
    EXPECT_NEAR(FirstTime(s, [](const Sample& x) { return x.onField > 0; }), 8.1f, 0.1f)
        << "the first monsters on the field";
    EXPECT_NEAR(TrainerCamX(), -1.f, 1e-3f) << "the intro's slide ended at x = -1";
}

TEST_F(StadiumTest,
       TheTrainerCameraFramesTheTrainersFaceBelowTheBannerInTheIntroAndTheClosingShot) {
    struct Shot {
        const char* name;
        bool rounds;     // without any, the closing shot follows the intro at once
        float from, to;  // seconds after Play
    };
    // The blend into the trainer camera takes the intro's first second; the first throw cuts
    // away at about 6.5 s; the closing slide runs 3 s.
    const Shot shots[] = {{"the intro, its slide and its rest", true, 1.2f, 6.4f},
                          {"the closing shot", false, 3.7f, 6.6f}};
    for (const Shot& shot : shots) {
        StartStadium();
        // The rounds must be gone before the trainer becomes active, which is when an empty list
        // counts as a defeat.
        if (!shot.rounds) trainer()->rounds.clear();
        Play();
        for (float t = 0.f; t < shot.to; t += 1.f / 60.f) {
            if (t >= shot.from) {
                // Assertions rather than expectations, so a badly framed shot stops at its first
                // frame instead of reporting hundreds of them.
                ASSERT_EQ(LiveCamera(), "TrainerCam") << shot.name << " at " << t;
                ASSERT_TRUE(FaceFramed()) << shot.name << " at " << t;
            }
            Frame();
        }
    }
}

TEST_F(StadiumTest, TheTrainerStrikesItsIntroPoseTwoSecondsIn) {
    StartStadium();
    engine::Animator* a = trainer()->animator();
    ASSERT_NE(a, nullptr);
    Play();
    // 1.9 s and then 0.3 s more bracket the two-second mark: still idle before it, posing by 2.2
    // s.
    Run(1.9f);
    EXPECT_EQ(a->currentStateName(), "Idle");
    Run(0.3f);
    EXPECT_EQ(a->GetInteger("StartRandom"), 0) << "Rocco tips his cap";
    // Either answer is right, because at this moment the animator may still be blending into the
    // pose.
    EXPECT_TRUE(a->IsInState("StartCap") || a->nextStateName() == "StartCap")
        << a->currentStateName();
    // The pose's clip greets through the trainer: a whoosh, then Rocco's battle cry.
    const std::vector<std::string> sounds = Played();
    const auto woosh = std::find(sounds.begin(), sounds.end(), "Woosh");
    ASSERT_NE(woosh, sounds.end());
    // The cry is read from the entry after the whoosh, so that entry has to exist before it is
    // dereferenced.
    ASSERT_NE(woosh + 1, sounds.end());
    EXPECT_EQ(*(woosh + 1), "TrainerBattleMan");
    EXPECT_EQ(Count(sounds, "TrainerBattle"), 1);
}

// The six trainers meet levels 5 to 30; from 35 on the list comes round again, and each time
// round the trainer's monsters come out with a quarter more of their health.
TEST_F(StadiumTest, EachTimeTheTrainersComeRoundTheirMonstersHaveAQuarterMoreHealth) {
    // Six trainers five levels apart make a round of 30 levels, so 5, 35 and 65 all meet the first
    // trainer, in rounds 0, 1 and 2.
    for (const auto& [level, cycle] : {std::pair{5, 0}, std::pair{35, 1}, std::pair{65, 2}}) {
        SCOPED_TRACE(level);
        StartStadium(level);
        EXPECT_EQ(trainer()->cycle(), cycle);
        Play();
        // Without this wait succeeding, the loop below could run over no monsters and pass without
        // checking anything.
        ASSERT_GE(RunUntil([&] { return OnField() > 0; }, 15.f), 0.f);
        for (const game::Monster* m : TrainerMonsters()) {
            const game::Monster* pf = game::MVBehaviour::RESOURCESMANAGER->GetMonster(m->monsterId);
            // The bonus adds up on the base health and doesn't compound: 100 health becomes 125 in
            // the second round and 150 in the third.
            EXPECT_FLOAT_EQ(m->maxHp(), pf->hp * (1.f + game::EnemyTrainer::CYCLE_HEALTH * cycle));
        }
    }
}

TEST_F(StadiumTest, NoThrowWhileTheIntroHidesTheTeamPanel) {
    Store("MONSTERS1", "[0,3,0,3,0]");
    StartStadium();
    Play();
    Run(1.f);
    ASSERT_EQ(player()->state(), game::Player::States::Throw) << "slot 0's cube is in the hand";
    ASSERT_FALSE(PanelShown());
    // A full drag, 100 pixels up and then lifted. With the panel showing it could aim and throw,
    // so it tests both at once.
    engine::Input::Down(0, 600, 1400);
    Run(0.2f);
    engine::Input::Move(0, 600, 1500);
    Run(0.2f);
    engine::Input::Up(0, 600, 1500);
    Run(0.2f);
    EXPECT_EQ(player()->state(), game::Player::States::Throw) << "the cube stays in the hand";
    EXPECT_EQ(player()->character()->transform()->localEulerAngles(), glm::vec3(0.f))
        << "no aiming";

    // A finger that went down during the intro stays ignored until it is lifted.
    engine::Input::Down(0, 600, 1400);
    // The finger went down about 1.6 s into play, so five more seconds carry it past the panel's
    // return at 5.5 s while it is still held.
    Run(5.f);
    ASSERT_TRUE(PanelShown());
    engine::Input::Up(0, 600, 1400);
    Run(0.1f);
    EXPECT_EQ(player()->state(), game::Player::States::Throw);

    // A fresh touch is needed here: the ignored one was lifted above without throwing.
    engine::Input::Down(0, 600, 1400);
    Run(0.1f);
    engine::Input::Up(0, 600, 1400);
    Run(0.1f);
    EXPECT_EQ(player()->state(), game::Player::States::ThrowItem)
        << "with the panel back, a tap throws";
}

TEST_F(StadiumTest, NoMonsterOfAStadiumCanBeCaptured) {
    StartStadium();
    PlayWithoutHandOver();
    // The test wakes the trainer itself instead of waiting for the intro to hand over, which
    // brings the monsters out sooner.
    trainer()->Active();
    ASSERT_GE(RunUntil([&] { return OnField() > 0; }, 6.f), 0.f);
    game::Monster* m = TrainerMonsters().front();
    // This rules out the monster's own form as the reason for the refusal, leaving the stadium as
    // the cause.
    ASSERT_EQ(m->evolutions.previousEvolution.Get(), nullptr)
        << "a base form, capturable elsewhere";
    EXPECT_FALSE(m->CanBeCaptured());
}

TEST_F(StadiumTest, ATrainerWithoutRoundsGetsTheClosingShotRightAfterTheIntro) {
    StartStadium();
    trainer()->rounds.clear();
    // Seven seconds hold the 3.5 s intro and the 3 s closing slide, so the camera has come to rest
    // when its x is read.
    const std::vector<Sample> s = PlayFor(7.f);
    EXPECT_TRUE(trainer()->defeated());
    for (const Sample& x : s) {
        EXPECT_EQ(x.camera, "TrainerCam")
            << "at " << x.t << ": the intro runs into the closing shot";
        EXPECT_FALSE(x.panel) << "at " << x.t << ": nothing to throw at a beaten trainer";
    }
    EXPECT_NEAR(TrainerCamX(), 1.f, 1e-3f) << "the closing slide ends at x = +1";
    Run(1.2f);
    EXPECT_EQ(game()->state(), game::Game::States::Win);
    EXPECT_EQ(LiveCamera(), "TrainerCam") << "the closing shot stays until the map goes";
}

TEST_F(StadiumTest, FromTheTrainersDefeatToTheWinTheBackButtonIsAwayAndATapThereChangesNothing) {
    StartStadium();
    engine::Button* back = game()->menuGame->bBack.Get();
    ASSERT_NE(back, nullptr);
    auto tapBack = [&] {
        // The tap goes through touch input at the button's place on the screen. Calling Click
        // would bypass the question of whether a finger can still reach it.
        const glm::vec2 at = back->GetComponent<engine::RectTransform>()->screenRect().center();
        engine::Input::Down(0, at.x, at.y);
        Frame();
        engine::Input::Up(0, at.x, at.y);
        Frame();
    };
    // Before the defeat the same tap leaves the battle: the finger does find the button.
    Play();
    Run(1.f);
    ASSERT_TRUE(back->gameObject()->activeInHierarchy());
    tapBack();
    ASSERT_EQ(game()->state(), game::Game::States::Home);
    // Going home must leave the trainer standing, as the next step empties its rounds for the
    // second play.
    ASSERT_NE(trainer(), nullptr);

    trainer()->rounds.clear();
    Play();
    std::vector<float> shownAfterDefeat;
    float defeatedAt = -1.f;
    int taps = 0;
    // The loop stops as soon as play ends, whether by the expected win or by a tap wrongly leaving
    // for home; the 12 s cap keeps a battle that never ends from hanging the test.
    for (int i = 1; i <= 60 * 12 && game()->state() == game::Game::States::Playing; ++i) {
        const float t = float(i) / 60.f;
        if (trainer() && trainer()->defeated() && defeatedAt < 0.f) defeatedAt = t;
        if (defeatedAt >= 0.f && back->gameObject()->activeInHierarchy())
            shownAfterDefeat.push_back(t);
        // A tap on the spot every half second of the closing shot.
        if (defeatedAt >= 0.f && i % 30 == 0) {
            // A tap takes two frames, down and up, while the counter moves by one, so `t` falls
            // slightly behind the time really played.
            tapBack();
            ++taps;
        } else {
            Frame();
        }
    }
    ASSERT_GT(defeatedAt, 0.f);
    EXPECT_TRUE(shownAfterDefeat.empty()) << "shown again " << shownAfterDefeat.size() << " frames";
    // Guards against an empty proof: the 3 s slide alone has room for about six taps at two a
    // second.
    EXPECT_GE(taps, 6) << "the closing shot was tapped throughout";
    EXPECT_EQ(game()->state(), game::Game::States::Win) << "the battle stays won";
    EXPECT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), 6);
    game()->SetState(game::Game::States::Home);
    Frame();
    Play();
    EXPECT_TRUE(back->gameObject()->activeInHierarchy()) << "the next level has its back button";
}

TEST_F(StadiumTest, ALossOffersRevengeInsteadOfRetryAndTheNextLossOnAnotherLevelRetriesAgain) {
    StartStadium();
    game::MenuLose* lose = game()->menuLose.Get();
    Play();
    // The loss is forced through the state, since what matters here is the menu and not how the
    // battle was lost.
    game()->SetState(game::Game::States::Lose);
    Frame();
    EXPECT_TRUE(lose->menuRevenge->gameObject()->activeInHierarchy());
    EXPECT_FALSE(lose->bRetry->gameObject()->activeSelf());
    EXPECT_TRUE(lose->menuRevenge->bRevenge->gameObject()->activeInHierarchy());

    // Skip: the next level is a regular one, whose loss offers the retry button again.
    lose->menuRevenge->bNext->Click();
    Frame();
    // Skipping moves on from 5 to 6 although the battle was lost.
    EXPECT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), 6);
    EXPECT_EQ(stadium(), nullptr);
    Play();
    EXPECT_FALSE(banner()->activeSelf()) << "the gone stadium took its banner with it";
    game()->SetState(game::Game::States::Lose);
    Frame();
    EXPECT_FALSE(lose->menuRevenge->gameObject()->activeInHierarchy());
    EXPECT_TRUE(lose->bRetry->gameObject()->activeInHierarchy());
}

TEST_F(StadiumTest, RevengeBuildsTheSameStadiumWithTheSameTrainerAfresh) {
    StartStadium();
    game::MenuLose* lose = game()->menuLose.Get();
    PlayWithoutHandOver();
    trainer()->Active();
    // Five seconds after waking, the trainer has thrown and its monsters are out, so the checks
    // for a fresh start below have something to contradict.
    Run(5.f);
    game()->SetState(game::Game::States::Lose);
    Frame();
    // A Ref can be tested after its object is destroyed, where a plain pointer would dangle.
    const engine::Ref<game::EnemyTrainer> first(trainer());
    lose->menuRevenge->bRevenge->Click();
    Frame();
    EXPECT_EQ(game::MVBehaviour::DATAMANAGER->GetLevel(), 5);
    ASSERT_NE(stadium(), nullptr);
    EXPECT_FALSE(first) << "the old trainer went with its map";
    EXPECT_EQ(trainer()->firstname, "Rocco");
    // -1 means that no round has begun yet.
    EXPECT_EQ(trainer()->currentRound(), -1);
    EXPECT_EQ(OnField(), 0);
    EXPECT_EQ(LiveCamera(), "GameplayCamera");
}

}  // namespace
