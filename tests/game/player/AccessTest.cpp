// The accessibility options in the shipped main scene: each stored under its own key, read at
// start and in effect at once. Hold-free capture (a tap locks the laser on a monster for the
// capture second, a second tap stops it), the game speed (the time scale of play only), reduced
// motion (still stage cameras, no slide-in, a fade instead of the jump between steps) and
// left-handed play (the team row from the right, the back button at the top right).
#include "tests/game/player/TeamWorld.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EggManager.h"
#include "game/core/EvolutionManager.h"
#include "game/core/LevelHud.h"
#include "game/core/Map.h"
#include "game/core/MenuGame.h"
#include "game/core/MenuWin.h"
#include "game/core/PopOnEnable.h"
#include "game/core/Step.h"
#include "game/core/StepFade.h"
#include "game/core/Steps.h"
#include "game/framework/MVDataManager.h"
#include "game/framework/MVManager.h"
#include "game/framework/SettingManager.h"
#include "game/framework/SoundManager.h"
#include "game/monsters/Monster.h"
#include "game/player/CaptureCube.h"

using namespace team_test;
using game::MVDataManager;

namespace {

// Shared ground for the option tests. The lookups keep no pointers between calls, so they also
// work in tests that call Start several times. The usual order is to store the preferences, call
// Start, then Play, and after that drive input and frames.
class AccessWorld : public TeamWorld {
protected:
    MVDataManager* data() const { return game::MVManager::instance->dataManager.Get(); }
    // Searches the whole scene and answers the first match, or null when there is none.
    game::SettingManager* overlay() const {
        for (engine::GameObject* o : scene->AllObjects())
            if (auto* s = o->GetComponent<game::SettingManager>()) return s;
        return nullptr;
    }
    // The overlay opened, and a press of one of its buttons, as a finger's click would make it.
    void Click(const engine::Ref<engine::Button>& b) {
        // A failed assertion here leaves only Click, so the calling test goes on after it with the
        // failure recorded.
        ASSERT_TRUE(b.Get());
        // The frame runs only when the overlay had to be opened. A press on an open overlay runs
        // none, so checks made straight after it demand that the option and its label change
        // within the click itself.
        if (!overlay()->gameObject()->activeSelf()) {
            overlay()->Show();
            Frame();
        }
        // The event is raised directly, without touch input, so neither the button's place on the
        // screen nor anything covering it plays a part.
        b->onClick.Invoke();
    }
    // Taking the played sounds also empties the list, so each call counts from the previous one.
    // Sounds with other names are dropped with it, which means two sounds can't be counted over
    // the same stretch by two calls.
    int Count(const std::string& sound) {
        const std::vector<std::string> played =
            game::MVManager::instance->soundManager->TakePlayed();
        return static_cast<int>(std::count(played.begin(), played.end(), sound));
    }
    // Steps are the children of the map's steps object in order, so child 0 is the one play begins
    // on. The answer is null if it holds no enemy.
    game::Monster* FirstStepMonster() const {
        game::Steps* steps = game()->map()->steps();
        for (game::Monster* m : steps->transform()
                                    ->GetChild(0)
                                    ->gameObject()
                                    ->GetComponentsInChildren<game::Monster>())
            if (m->isEnemy()) return m;
        return nullptr;
    }
    // Null when the character holds something other than a capture cube, or nothing at all, so
    // tests about to use the laser need the cube in hand first.
    game::CaptureCube* Cube() const {
        return dynamic_cast<game::CaptureCube*>(player()->character()->throwable());
    }
    // A quick press and release where the monster shows on the screen.
    // `cancelled`: the platform takes the finger away instead of a lift.
    void TapOn(const game::Monster* m, bool cancelled = false) {
        // Shipped monsters have their origin at their feet, so the tap aims at the middle of the
        // collider, taken to world space. The origin serves only for a monster without a collider.
        glm::vec3 p = m->transform()->position();
        if (const auto* c = m->GetComponentInChildren<engine::Collider>())
            p = c->transform()->TransformPoint(c->center);
        const glm::vec3 at = engine::Camera::main()->WorldToScreenPoint(p);
        // Press and release fall in different frames, so the game sees the finger down before it
        // goes. The closing frame lets the game react to the release before the caller checks
        // anything.
        engine::Input::Down(0, at.x, at.y);
        Frame();
        if (cancelled)
            engine::Input::Cancel(0);
        else
            engine::Input::Up(0, at.x, at.y);
        Frame();
    }
    // Play with the empty cube of slot 0 in the hand, the capture count watched from now.
    void PlayWithEmptyCube() {
        // Two slots, both empty. This has to be stored before Start, which reads it.
        Store("MONSTERS1", "[-1,-1]");
        Start();
        Play();
        // Play gets a moment to settle before the state is checked. The tests that follow tap at
        // once and rely on the player being ready to capture.
        Run(0.6f);
        ASSERT_EQ(player()->state(), game::Player::States::Capture);
        game::CaptureCube::onMonsterCaptured().AddListener(player(),
                                                           [this](game::Monster*) { ++captures; });
        // Called for its side effect: the sounds of the start are thrown away, so the next count
        // begins here.
        Count("");
    }
    // Rises only through the listener added by PlayWithEmptyCube. A test that skips that helper
    // would see 0 whatever happened.
    int captures = 0;
};

// --- the store ---

TEST_F(AccessWorld, EachOptionHasItsOwnKeyAndAFreshStoreReadsAsTheDefaults) {
    Start();
    MVDataManager* d = data();
    EXPECT_FALSE(d->GetHoldFreeCapture());
    EXPECT_EQ(d->GetGameSpeed(), 100);
    EXPECT_FALSE(d->GetReduceMotion());
    EXPECT_FALSE(d->GetLeftHanded());
    int changes = 0;
    // The listener is added after the defaults are read and before the first change, so the total
    // covers the changes alone: three toggles and one speed step make 4.
    MVDataManager::onAccessChanged().AddListener(player(), [&] { ++changes; });
    // A toggle answers the new value, so from the default of false each of these gives true.
    EXPECT_TRUE(d->ToggleHoldFreeCapture());
    EXPECT_TRUE(d->ToggleReduceMotion());
    EXPECT_TRUE(d->ToggleLeftHanded());
    EXPECT_EQ(d->CycleGameSpeed(), 80);
    EXPECT_EQ(changes, 4) << "one notice per change";
    // The fallback of -1 is a value no option stores, so a missing key fails here instead of
    // passing for a switched-off option.
    EXPECT_EQ(env.prefs->GetInt("HOLDFREECAPTURE1", -1), 1);
    EXPECT_EQ(env.prefs->GetInt("REDUCEMOTION1", -1), 1);
    EXPECT_EQ(env.prefs->GetInt("LEFTHANDED1", -1), 1);
    EXPECT_EQ(env.prefs->GetInt("GAMESPEED1", -1), 80);
    // The speed steps down from 100 to 80 to 60 and then wraps. The stored value was checked at
    // 80, before these further steps.
    EXPECT_EQ(d->CycleGameSpeed(), 60);
    EXPECT_EQ(d->CycleGameSpeed(), 100) << "after the slowest, full speed again";
    EXPECT_TRUE(d->GetSoundEffect() && d->GetSoundMusic() && d->GetVibration())
        << "the sound switches are untouched";
}

TEST_F(AccessWorld, TheOverlaysButtonsStoreTheirOptionAndShowIt) {
    Start();
    game::SettingManager* s = overlay();
    ASSERT_NE(s, nullptr);
    s->Show();
    Frame();
    // The mark shows while the option is off, so a visible mark means false. Its own active flag
    // is read, which doesn't depend on whether the overlay around it is open.
    auto offShown = [](const engine::Ref<engine::Button>& b) {
        return b->transform()->Find(game::SettingManager::OFF_MARK)->gameObject()->activeSelf();
    };
    EXPECT_TRUE(offShown(s->bHoldFree) && offShown(s->bReduceMotion) && offShown(s->bLeftHanded));
    EXPECT_EQ(s->tGameSpeed->text, "100%");
    Click(s->bHoldFree);
    Click(s->bReduceMotion);
    Click(s->bLeftHanded);
    Click(s->bGameSpeed);
    // Joined with "or" inside a false check, so all three marks must be hidden. With "and", one
    // hidden mark would be enough to pass.
    EXPECT_FALSE(offShown(s->bHoldFree) || offShown(s->bReduceMotion) || offShown(s->bLeftHanded));
    EXPECT_EQ(s->tGameSpeed->text, "80%");
    EXPECT_TRUE(data()->GetHoldFreeCapture() && data()->GetReduceMotion() &&
                data()->GetLeftHanded());
    Click(s->bGameSpeed);
    EXPECT_EQ(s->tGameSpeed->text, "60%");
    Click(s->bLeftHanded);
    EXPECT_TRUE(offShown(s->bLeftHanded));
    EXPECT_FALSE(data()->GetLeftHanded());
}

// --- hold-free capture ---

TEST_F(AccessWorld, HoldFreeATapLocksTheLaserOnTheMonsterUntilItIsCaptured) {
    PlayWithEmptyCube();
    // Switched on after play has begun, so the test also shows that the option needs no restart.
    data()->ToggleHoldFreeCapture();
    game::Monster* m = FirstStepMonster();
    ASSERT_NE(m, nullptr);
    TapOn(m);
    EXPECT_EQ(player()->lockedTarget(), m);
    ASSERT_NE(Cube(), nullptr);
    EXPECT_NE(Cube()->captureLaser(), nullptr) << "the laser runs with the finger up";
    EXPECT_EQ(Count("LaserSummon"), 1);
    // Knocked off its aim (as a walking monster would leave it), the character turns back.
    engine::Transform* body = player()->character()->transform();
    // The heading is noted while the laser is locked, then the body is turned 30 degrees away. One
    // frame must bring it back to within 2 degrees.
    const float aimed = body->localEulerAngles().y;
    body->SetLocalEulerAngles(body->localEulerAngles() + glm::vec3(0.f, 30.f, 0.f));
    Frame();
    // The remainder brings the difference into -180 to 180, so headings on both sides of north
    // compare properly: 0.5 against 359.5 gives -359, which becomes 1.
    EXPECT_NEAR(std::remainder(body->localEulerAngles().y - aimed, 360.f), 0.f, 2.f);
    // Longer than the capture second, with time left over in which a second shot would show up in
    // the sound count.
    Run(1.5f);
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(player()->lockedTarget(), nullptr);
    EXPECT_EQ(Count("LaserSummon"), 0) << "nothing fired again after the capture";
}

TEST_F(AccessWorld, HoldFreeATapTheWindowTakesAwayLocksNothing) {
    PlayWithEmptyCube();
    data()->ToggleHoldFreeCapture();
    game::Monster* m = FirstStepMonster();
    ASSERT_NE(m, nullptr);
    TapOn(m, true);
    EXPECT_EQ(player()->lockedTarget(), nullptr);
    EXPECT_EQ(Cube()->captureLaser(), nullptr);
    // Waits past the capture second, so a lock that had started unseen would end in a capture and
    // be counted.
    Run(1.5f);
    EXPECT_EQ(captures, 0);
    // The counterpart of the cancelled tap: same monster, same aim, but with a lift. It shows that
    // the first tap failed because it was cancelled and not because it missed.
    TapOn(m);
    EXPECT_EQ(player()->lockedTarget(), m) << "a real tap still locks";
}

TEST_F(AccessWorld, HoldFreeASecondTapStopsTheLaserBeforeTheCapture) {
    PlayWithEmptyCube();
    data()->ToggleHoldFreeCapture();
    game::Monster* m = FirstStepMonster();
    ASSERT_NE(m, nullptr);
    TapOn(m);
    ASSERT_NE(Cube()->captureLaser(), nullptr);
    // Well short of the capture second, so the laser is still at work when the second tap comes.
    // The tap works out the monster's screen position anew, in case it has moved.
    Run(0.3f);
    TapOn(m);
    EXPECT_EQ(Cube()->captureLaser(), nullptr);
    EXPECT_EQ(player()->lockedTarget(), nullptr);
    // Enough time for a whole capture, to show that the stopped one doesn't carry on by itself.
    Run(1.5f);
    EXPECT_EQ(captures, 0);
    EXPECT_EQ(Count("LaserSummon"), 1) << "the second tap only stopped it";
}

TEST_F(AccessWorld, HoldFreeAHeldFingerFiresNothing) {
    PlayWithEmptyCube();
    data()->ToggleHoldFreeCapture();
    // A point near the middle of the 1248 by 2688 screen. The laser is checked while the finger is
    // still down, and the sounds after the lift, so neither the hold nor its end may fire.
    engine::Input::Down(0, 600, 1400);
    Run(1.5f);
    EXPECT_EQ(Cube()->captureLaser(), nullptr);
    engine::Input::Up(0, 600, 1400);
    Frame();
    EXPECT_EQ(Count("LaserSummon"), 0);
    EXPECT_EQ(captures, 0);
}

// The option is left at its default of off. The press starts the laser, which gives the one sound,
// and the lift a frame later ends it long before a capture.
TEST_F(AccessWorld, WithoutHoldFreeATapOnAMonsterOnlyFlashesTheLaser) {
    PlayWithEmptyCube();
    game::Monster* m = FirstStepMonster();
    ASSERT_NE(m, nullptr);
    TapOn(m);
    EXPECT_EQ(Cube()->captureLaser(), nullptr) << "lifting ends the hold";
    EXPECT_EQ(player()->lockedTarget(), nullptr);
    EXPECT_EQ(Count("LaserSummon"), 1);
    Run(1.5f);
    EXPECT_EQ(captures, 0);
}

// --- game speed ---

TEST_F(AccessWorld, TheStoredGameSpeedIsTheTimeScaleOfPlayOnly) {
    struct Case {
        int stored;  // 0: nothing stored
        float inPlay;
    };
    // The first and last cases are the edges: nothing stored, and 55, which is not one of the
    // speeds on offer. Both must play at full speed, so a stored number isn't simply divided by
    // 100.
    for (const Case c :
         {Case{0, 1.f}, Case{100, 1.f}, Case{80, 0.8f}, Case{60, 0.6f}, Case{55, 1.f}}) {
        SCOPED_TRACE(c.stored);
        // Clears what the previous case left behind, so each start sees only its own speed.
        env.prefs->DeleteAll();
        if (c.stored) StoreInt("GAMESPEED1", c.stored);
        Start();
        EXPECT_FLOAT_EQ(scene->time().timeScale, 1.f) << "home";
        Play();
        EXPECT_FLOAT_EQ(scene->time().timeScale, c.inPlay);
        // Leaving play by losing must restore normal time by itself, before the return home could
        // do it.
        game()->SetState(game::Game::States::Lose);
        EXPECT_FLOAT_EQ(scene->time().timeScale, 1.f) << "the lose screen";
        game()->SetState(game::Game::States::Home);
        EXPECT_FLOAT_EQ(scene->time().timeScale, 1.f) << "home again";
    }
}

TEST_F(AccessWorld, AGameSpeedChangedDuringPlayTakesEffectAtOnceAndNotAtHome) {
    Start();
    // Steps from 100 to 80 at home, where it is stored but must not touch the time scale until
    // play starts.
    data()->CycleGameSpeed();
    EXPECT_FLOAT_EQ(scene->time().timeScale, 1.f) << "chosen at home, home stays at 1";
    Play();
    EXPECT_FLOAT_EQ(scene->time().timeScale, 0.8f);
    data()->CycleGameSpeed();
    EXPECT_FLOAT_EQ(scene->time().timeScale, 0.6f);
    data()->CycleGameSpeed();
    EXPECT_FLOAT_EQ(scene->time().timeScale, 1.f);
}

// --- reduced motion ---

TEST_F(AccessWorld, ReducedMotionKeepsTheStageCamerasStill) {
    Store("MONSTERS1", "[0,-1]");
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        Start();
        // The store offers a toggle and no setter, so it is used only when the current value
        // differs. This holds whether or not a restart keeps the value from the pass before.
        if (reduced != data()->GetReduceMotion()) data()->ToggleReduceMotion();
        game::EvolutionManager* evolution = game()->evolutionManager.Get();
        evolution->DisplayEvolution(0, 0);
        Run(1.25f);
        const glm::quat turned = evolution->cameraPivot->rotation();
        // The angle of the whole rotation away from none, about whatever axis. It catches any turn
        // of the pivot, and a still camera must read almost 0.
        const float angle = glm::degrees(glm::angle(turned));
        if (reduced)
            EXPECT_NEAR(angle, 0.f, 0.01f);
        else
            EXPECT_GT(angle, 45.f);
        game::EggManager* eggs = game()->eggManager.Get();
        eggs->Display();
        Run(1.f);
        const float eggAngle = glm::degrees(glm::angle(eggs->cameraPivot->rotation()));
        if (reduced)
            EXPECT_NEAR(eggAngle, 0.f, 0.01f);
        else
            EXPECT_GT(eggAngle, 30.f);
    }
}

TEST_F(AccessWorld, ReducedMotionPutsASlidingPanelInPlaceAtOnce) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        Start();
        if (reduced != data()->GetReduceMotion()) data()->ToggleReduceMotion();
        // The panel is given no position or settings of its own, so the x of 200 expected below is
        // where the component itself puts it.
        engine::GameObject* panel = scene->CreateGameObject("Panel");
        panel->AddComponent<game::PopOnEnable>();
        // Switching off and on again makes the panel appear afresh with the component already in
        // place. A single frame later it must have arrived when motion is reduced, and still be
        // less than halfway otherwise.
        panel->SetActive(false);
        panel->SetActive(true);
        Frame();
        if (reduced)
            EXPECT_FLOAT_EQ(panel->transform()->position().x, 200.f);
        else
            EXPECT_LT(panel->transform()->position().x, 100.f) << "on its way in";
    }
}

TEST_F(AccessWorld, ReducedMotionShowsTheWinStarsWithoutTheirPop) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        Start();
        if (reduced != data()->GetReduceMotion()) data()->ToggleReduceMotion();
        Play();
        game()->SetState(game::Game::States::Win);
        game::MenuWin* win = game()->menuWin.Get();
        // The pop is brief and the stars settle afterwards, so the largest scale over all frames
        // and stars is kept. The final size alone would not tell the two modes apart.
        float biggest = 0.f;
        for (int i = 0; i < 60 * 2; ++i) {
            Frame();
            for (const auto& star : win->stars)
                biggest = std::max(biggest, star->transform()->localScale.x);
        }
        // Expected in both modes: reduced motion takes away the swelling, while each star still
        // has its start and its sound.
        EXPECT_EQ(win->popsStarted(), 3)
            << "a quick win without a knock-out: three stars, each heard";
        if (reduced)
            EXPECT_LE(biggest, 1.f);
        else
            EXPECT_GT(biggest, 1.1f);
    }
}

// The player's height and the veil, frame by frame, from the first step cleared until the next
// step's monsters are awake.
struct StepTrace {
    // The highest point starts far below any real height, so the first frame replaces it.
    float startY = 0, endY = 0, highest = -1e9f;
    int moves = 0;          // frames in which the player moved
    int dotChanges = 0;     // (frame, dot) pairs in which a step dot of the strip changed size
    // Starts outside the range of an alpha, so a player who never moved can't be taken for one who
    // moved under a clear or a dark screen.
    float veilAtMove = -1;  // the veil's alpha in the first frame the player moved
    float darkest = 0;
};

// Clears the first step by removing its monsters, then records five seconds of frames and judges
// the whole record. Both modes must end on the same stand, and only the way there may differ.
TEST_F(AccessWorld, ReducedMotionMovesThePlayerToTheNextStepUnderAFadeInsteadOfTheArc) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        Start();
        if (reduced != data()->GetReduceMotion()) data()->ToggleReduceMotion();
        Play();
        game::StepFade* veil = game::StepFade::instance.Get();
        ASSERT_NE(veil, nullptr);
        game::Steps* steps = game()->map()->steps();
        ASSERT_GE(steps->count(), 2);
        for (game::Monster* m : steps->transform()
                                    ->GetChild(0)
                                    ->gameObject()
                                    ->GetComponentsInChildren<game::Monster>())
            scene->DestroyImmediate(m->gameObject());
        StepTrace t;
        game::LevelHud* hud = nullptr;
        for (engine::GameObject* o : scene->AllObjects())
            if (auto* h = o->GetComponent<game::LevelHud>()) hud = h;
        ASSERT_NE(hud, nullptr);
        auto dotScales = [hud] {
            std::vector<float> scales;
            for (engine::Transform* dot : hud->tDots->children())
                scales.push_back(dot->localScale.x);
            return scales;
        };
        // The starting sizes and position are taken after the monsters are gone but before the
        // next frame, so a change in the very first frame counts too.
        std::vector<float> lastScales = dotScales();
        glm::vec3 last = player()->transform()->position();
        t.startY = last.y;
        for (int i = 0; i < 60 * 5; ++i) {
            Frame();
            const glm::vec3 now = player()->transform()->position();
            t.highest = std::max(t.highest, now.y);
            t.darkest = std::max(t.darkest, veil->alpha());
            // Tiny differences from rounding don't count as movement. This matters for the reduced
            // case, which allows exactly one moving frame.
            if (glm::length(now - last) > 1e-4f) {
                if (t.moves == 0) t.veilAtMove = veil->alpha();
                ++t.moves;
            }
            last = now;
            const std::vector<float> scales = dotScales();
            // Adds 1 for each dot whose size differs from the frame before. The double bound keeps
            // the comparison valid if the number of dots changes between frames.
            for (size_t d = 0; d < scales.size() && d < lastScales.size(); ++d)
                t.dotChanges += scales[d] != lastScales[d];
            lastScales = scales;
        }
        t.endY = last.y;
        // The second step, and its first child, which is where the player stands.
        engine::Transform* stand = steps->transform()->GetChild(1)->GetChild(0);
        EXPECT_LT(glm::length(last - stand->position()), 0.01f) << "on the next step's stand";
        if (reduced) {
            EXPECT_EQ(t.moves, 1) << "one cut, no flight";
            EXPECT_FLOAT_EQ(t.veilAtMove, 1.f) << "moved while the screen was dark";
            EXPECT_FLOAT_EQ(veil->alpha(), 0.f) << "and cleared again";
            // A cut can't rise above the higher of its two ends. The small margin covers rounding.
            EXPECT_LE(t.highest, std::max(t.startY, t.endY) + 1e-3f);
            // Allows one change per dot over the whole trace: with four dots, at most 4. An
            // animated dot changes in frame after frame, so the other mode asks for more than the
            // dots plus 3, here at least 8.
            EXPECT_LE(t.dotChanges, static_cast<int>(lastScales.size()))
                << "each dot takes its new size at once, without a pop";
        } else {
            EXPECT_GT(t.moves, 10) << "the jump flies";
            EXPECT_GT(t.highest, std::max(t.startY, t.endY) + 0.5f) << "along an arc";
            EXPECT_FLOAT_EQ(t.darkest, 0.f) << "no veil";
            EXPECT_GT(t.dotChanges, static_cast<int>(lastScales.size()) + 3) << "the new dot pops";
        }
    }
}

// --- left-handed ---

TEST_F(AccessWorld, LeftHandedMirrorsTheTeamRowAndTheBackButtonAtOnceAndBack) {
    Store("MONSTERS1", "[-1,-1,-1]");
    Start();
    // Reads the slots' places on the screen at each call, so the same helper serves before, during
    // and after the mirroring.
    auto slotXs = [this] {
        std::vector<float> xs;
        for (int slot = 0; slot < 3; ++slot)
            xs.push_back(
                Button(slot)->GetComponent<engine::RectTransform>()->screenRect().center().x);
        return xs;
    };
    const std::vector<float> right = slotXs();
    ASSERT_TRUE(right[0] < right[1] && right[1] < right[2]) << "slot 0 leftmost";
    engine::RectTransform* back = game()->menuGame->bBack->GetComponent<engine::RectTransform>();
    // Copies of the four layout values, not references, so they still hold the original placing
    // after the button has been moved.
    const glm::vec2 before[] = {back->anchorMin, back->anchorMax, back->pivot,
                                back->anchoredPosition};

    Click(overlay()->bLeftHanded);
    overlay()->Hide();
    // The row gets a frame to lay itself out again before its slots are read.
    Frame();
    const std::vector<float> left = slotXs();
    EXPECT_TRUE(left[0] > left[1] && left[1] > left[2]) << "slot 0 rightmost";
    Play();
    const engine::Rect r = back->screenRect();
    EXPECT_GT(r.min.x, 1248.f / 2) << "the back button on the right";
    EXPECT_GT(r.min.y, 2688.f / 2) << "at the top";
    // The right edge must lie at 1198, which leaves a margin of 50 on a screen 1248 wide.
    EXPECT_FLOAT_EQ(r.max().x, 1248.f - 50.f)
        << "as far from the right edge as it was from the left";

    game()->SetState(game::Game::States::Home);
    // The overlay was hidden above, so this click opens it again before pressing.
    Click(overlay()->bLeftHanded);
    Frame();
    // Compared exactly, so switching there and back may not leave even a small shift behind.
    EXPECT_EQ(slotXs(), right);
    EXPECT_EQ(back->anchorMin, before[0]);
    EXPECT_EQ(back->anchorMax, before[1]);
    EXPECT_EQ(back->pivot, before[2]);
    EXPECT_EQ(back->anchoredPosition, before[3]);
}

TEST_F(AccessWorld, LeftHandedStoredBeforeTheStartIsShownFromTheFirstFrame) {
    Store("MONSTERS1", "[-1,-1]");
    // Nothing is toggled in this test, so the mirrored row and button can come only from reading
    // the stored option at the start.
    StoreInt("LEFTHANDED1", 1);
    Start();
    const float x0 = Button(0)->GetComponent<engine::RectTransform>()->screenRect().center().x;
    const float x1 = Button(1)->GetComponent<engine::RectTransform>()->screenRect().center().x;
    EXPECT_GT(x0, x1);
    Play();
    EXPECT_GT(game()->menuGame->bBack->GetComponent<engine::RectTransform>()->screenRect().min.x,
              1248.f / 2);
}

// A left-handed row too long for the screen starts at its first slot (on the right) and scrolls
// to a slot added at its end (on the left, with the "+").
TEST_F(AccessWorld, LeftHandedALongTeamRowStartsAtItsFirstSlotAndShowsANewOne) {
    Store("MONSTERS1", "[0,3,6,-1,-1,-1,-1,-1,-1]");
    StoreInt("LEFTHANDED1", 1);
    Start();
    Frame();
    // The whole width must be on the screen, so a slot cut off at either edge counts as out of
    // sight. Height plays no part, as the row runs sideways.
    auto inSight = [](const engine::Component* c) {
        const engine::Rect r = c->GetComponent<engine::RectTransform>()->screenRect();
        return r.min.x >= 0.f && r.max().x <= 1248.f;
    };
    EXPECT_TRUE(inSight(Button(0))) << "the first slot";
    inventory()->UnlockSlot(-1);
    // Two frames pass between adding the slot and looking, which leaves time for the new layout
    // and the scroll that depends on it.
    Frame();
    Frame();
    // The count is read after the unlocking, so the last index is that of the added slot: nine
    // stored slots become ten, and index 9 is checked.
    EXPECT_TRUE(inSight(Button(inventory()->slotCount() - 1))) << "the new slot";
    EXPECT_TRUE(inSight(inventory()->unlockButton())) << "the + beside it";
}

}  // namespace
