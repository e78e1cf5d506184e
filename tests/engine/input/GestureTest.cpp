// Touch feeding, claimers and the pan and long-press recognizers, driven frame by frame through
// a scene built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/GestureSystem.h"
#include "engine/input/Input.h"
#include "engine/input/LongPressGestureRecognizer.h"
#include "engine/input/PanGestureRecognizer.h"
#include "engine/input/TouchClaimers.h"
#include "engine/input/TouchInput.h"

using namespace engine;

namespace {

// One recorded callback: the state a recognizer reported and the movement that came with it. The
// deltas default to zero and the generated equality compares floats exactly, so an expected
// {BEGAN} or {ENDED} also demands that no movement was reported with that state.
struct Step {
    GestureState state;
    float dx = 0.f, dy = 0.f;
    friend bool operator==(const Step&, const Step&) = default;
};

// GoogleTest uses this operator to print steps when a comparison fails. The state's integer value
// indexes the array, so the names must stay in the order of the GestureState enumerators, and a
// new state needs a name here.
std::ostream& operator<<(std::ostream& os, const Step& s) {
    static const char* names[] = {"Possible", "Began", "Executing", "Ended", "Failed"};
    return os << names[static_cast<int>(s.state)] << "(" << s.dx << ", " << s.dy << ")";
}

using Steps = std::vector<Step>;
constexpr GestureState BEGAN = GestureState::Began;
constexpr GestureState EXECUTING = GestureState::Executing;
constexpr GestureState ENDED = GestureState::Ended;
constexpr GestureState FAILED = GestureState::Failed;

// Claims every touch that goes down left of x = 500 and records what it is told.
class LeftHalfClaimer : public ATouchClaimer {
public:
    std::vector<TouchPhase> seen;
    // A declined touch leaves no trace in `seen`, because the position is checked before the phase
    // is recorded. The border itself is declined: x = 500 is not claimed, x = 499 is.
    bool ClaimTouch(const Touch& t) override {
        if (t.position.x >= 500.f) return false;
        seen.push_back(t.phase);
        return true;
    }
    // Records without looking at the position, so a claimed touch that wanders past x = 500 still
    // shows up.
    void ClaimedTouchChanged(const Touch& t) override { seen.push_back(t.phase); }
};

// Gives each test a scene of its own. Touch input, claimers and recognizers are all looked up
// through that scene, so a test only has to queue touches and tick it.
class Gestures : public ::testing::Test {
protected:
    // Creates a recognizer, wires it to a log and registers it. The callback holds `log` by
    // reference, so the tests that make a new log per case remove the recognizer before that log
    // goes out of scope.
    template <class R>
    std::shared_ptr<R> Make(Steps& log) {
        auto r = std::make_shared<R>();
        r->stateUpdated = [&log](AGestureRecognizer& g) {
            // The values are copied during the callback because they do not last: by the end of
            // the frame that reports Ended, the recognizer is back at Possible.
            log.push_back({g.state(), g.deltaX(), g.deltaY()});
        };
        GestureSystem::Of(scene).Add(r);
        return r;
    }
    // One tick applies the touches queued since the last one and lets the recognizers react. The
    // default of 0.1 s is what the long-press tests count their hold time in.
    void Frame(float dt = 0.1f) { scene.Tick(dt); }
    TouchInput& input() { return TouchInput::Of(scene); }

    Scene scene;
};

TEST_F(Gestures, PanReportsBeganThenPerUpdateDeltasThenEnded) {
    struct Case {
        const char* name;
        float threshold;
        glm::vec2 down;
        std::vector<glm::vec2> moves;  // one per frame after the touch-down frame
        glm::vec2 release;
        Steps expected;
    };
    // With a threshold of 20, the move to x = 10 reports nothing. The move to x = 25 crosses it
    // and reports Began, then the whole 25 from the touch-down point rather than the 15 since the
    // previous move. From there each delta is measured from the last position.
    const Case cases[] = {
        {"no threshold begins at once",
         0.f,
         {100, 100},
         {{110, 95}, {130, 95}},
         {130, 95},
         {{BEGAN}, {EXECUTING, 10, -5}, {EXECUTING, 20, 0}, {ENDED}}},
        {"threshold crossed reports the way up to it",
         20.f,
         {0, 0},
         {{10, 0}, {25, 0}, {25, 10}},
         {30, 10},
         {{BEGAN}, {EXECUTING, 25, 0}, {EXECUTING, 0, 10}, {EXECUTING, 5, 0}, {ENDED}}},
        {"a move back to the same place reports nothing",
         0.f,
         {0, 0},
         {{0, 0}},
         {0, 0},
         {{BEGAN}, {ENDED}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Steps log;
        auto pan = Make<PanGestureRecognizer>(log);
        pan->threshold = c.threshold;
        input().Down(1, c.down.x, c.down.y);
        Frame();
        for (glm::vec2 m : c.moves) {
            input().Move(1, m.x, m.y);
            Frame();
        }
        // The lift carries a position of its own. In the second case it goes from (25, 10) to (30,
        // 10), so a last Executing of (5, 0) comes before Ended; in the others it matches the last
        // move and only Ended follows.
        input().Up(1, c.release.x, c.release.y);
        Frame();
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(pan->state(), GestureState::Possible) << "idle again once the finger is up";
        GestureSystem::Of(scene).Remove(pan.get());
    }
}

TEST_F(Gestures, PanBelowItsThresholdNeverBegins) {
    Steps log;
    auto pan = Make<PanGestureRecognizer>(log);
    pan->threshold = 30.f;
    input().Down(1, 100, 100);
    Frame();
    // The distances from the touch-down point are 20, 29 and about 21.2, all below 30. The finger
    // travels more than 30 in total, about 35 between the first two points alone, so what counts
    // is the distance from the start and not the length of the way.
    for (glm::vec2 m : {glm::vec2{120, 100}, {100, 129}, {115, 115}}) {
        input().Move(1, m.x, m.y);
        Frame();
    }
    input().Up(1, 110, 110);
    Frame();
    EXPECT_TRUE(log.empty());

    // The next touch is judged on its own.
    input().Down(2, 0, 0);
    // A distance of exactly 30 begins the pan, so the threshold itself is enough.
    input().Move(2, 30, 0);
    Frame();
    EXPECT_EQ(log, (Steps{{BEGAN}, {EXECUTING, 30, 0}}));
}

TEST_F(Gestures, EventsQueuedBetweenFramesAreAppliedInOrderAtTheNextFrame) {
    Steps log;
    Make<PanGestureRecognizer>(log);
    input().Down(4, 10, 10);
    input().Move(4, 20, 10);
    input().Up(4, 20, 30);
    EXPECT_TRUE(log.empty()) << "nothing happens before the frame";
    EXPECT_EQ(input().pendingCount(), 3);
    Frame();
    // Three events give four steps: the lift at (20, 30) is 20 below the last move, so it is
    // reported as a movement first and as the end second.
    EXPECT_EQ(log, (Steps{{BEGAN}, {EXECUTING, 10, 0}, {EXECUTING, 0, 20}, {ENDED}}));
    EXPECT_TRUE(input().touches().empty());
}

TEST_F(Gestures, PanFollowsTheFirstFingerOnly) {
    Steps log;
    Make<PanGestureRecognizer>(log);
    input().Down(1, 0, 0);
    input().Down(2, 500, 500);
    Frame();
    EXPECT_EQ(input().touches().size(), 2u);
    // The second finger moves and lifts in the same frame in which the first one moves. Had the
    // pan listened to it, a delta of (100, 100) or an early Ended would appear in the log.
    input().Move(2, 600, 600);
    input().Move(1, 5, 0);
    input().Up(2, 600, 600);
    Frame();
    input().Up(1, 5, 0);
    Frame();
    EXPECT_EQ(log, (Steps{{BEGAN}, {EXECUTING, 5, 0}, {ENDED}}));
}

TEST_F(Gestures, LongPressBeginsOnlyOnceHeldForItsDuration) {
    Steps log;
    auto press = Make<LongPressGestureRecognizer>(log);
    press->minimumDuration = 0.5f;
    input().Down(1, 200, 200);
    Frame(0.1f);
    int frames = 0;
    // The touch-down frame has already run and does not count towards the hold, so five further
    // frames of 0.1 s are needed. The limit of 20 ends the loop if the press never begins.
    while (log.empty() && frames < 20) {
        Frame(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 5) << "held 0.1 s per frame, it begins in the frame that reaches 0.5 s";
    EXPECT_EQ(log, (Steps{{BEGAN}}));
    input().Up(1, 200, 200);
    Frame();
    EXPECT_EQ(log, (Steps{{BEGAN}, {ENDED}}));

    // Lifted too early: nothing at all.
    log.clear();
    input().Down(1, 200, 200);
    Frame();
    Frame();
    input().Up(1, 200, 200);
    Frame();
    // Ten more frames are a full second, twice the minimum duration, so a hold timer still running
    // after the lift would show itself here.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(log.empty());
}

TEST_F(Gestures, LongPressFailsWhenTheFingerMovesPastItsThresholdBeforeBeginning) {
    struct Case {
        float moveBy;
        Steps expected;
    };
    // The limit is inclusive for a press: 10 is tolerated and 11 fails, whereas a pan begins at
    // exactly its threshold. Movement made before the press begins is not reported, so no
    // Executing appears. After Failed, the lift adds no Ended.
    const Case cases[] = {
        {5.f, {{BEGAN}, {ENDED}}},  // within the threshold: still a press
        {10.f, {{BEGAN}, {ENDED}}},
        {11.f, {{FAILED}}},  // beyond it: fails at once and never begins for this touch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveBy);
        Steps log;
        auto press = Make<LongPressGestureRecognizer>(log);
        press->minimumDuration = 0.3f;
        press->threshold = 10.f;
        input().Down(1, 100, 100);
        Frame();
        input().Move(1, 100 + c.moveBy, 100);
        Frame();
        // Half a second is longer than the 0.3 s minimum, so the tolerated presses begin in this
        // stretch and a failed one would have had time to begin too.
        for (int i = 0; i < 5; ++i) Frame();
        input().Up(1, 100 + c.moveBy, 100);
        Frame();
        EXPECT_EQ(log, c.expected);
        GestureSystem::Of(scene).Remove(press.get());
    }
}

TEST_F(Gestures, LongPressCountsRealTimeWhileTheGameIsPaused) {
    Steps log;
    auto press = Make<LongPressGestureRecognizer>(log);
    press->minimumDuration = 0.25f;
    scene.time().timeScale = 0.f;
    input().Down(1, 0, 0);
    // The touch-down frame does not count, which leaves 0.3 s of holding against the 0.25 s
    // needed. Scaled by the time scale of 0, that would be no time at all.
    for (int i = 0; i < 4; ++i) Frame(0.1f);
    EXPECT_EQ(log, (Steps{{BEGAN}}));
}

TEST_F(Gestures, PanAndLongPressRunTogetherWhenEitherAllowsIt) {
    struct Case {
        const char* name;
        bool allow;
        Steps press;
    };
    // In the allowed case the press has begun before the finger moves, so the move of 40 is
    // reported as Executing although it is far beyond the press's threshold of 1. Refused, the
    // press reports a single Failed, and the pan's log is the same either way.
    const Case cases[] = {
        {"allowed", true, {{BEGAN}, {EXECUTING, 40, 0}, {ENDED}}},
        {"not allowed: the later one fails", false, {{FAILED}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Steps panLog, pressLog;
        auto pan = Make<PanGestureRecognizer>(panLog);
        auto press = Make<LongPressGestureRecognizer>(pressLog);
        press->minimumDuration = 0.f;
        press->threshold = 1.f;
        // Only the press's flag is set and the pan keeps its default, so the consent of one side
        // is enough. The press is also the one registered second, which makes it the later one.
        press->allowSimultaneous = c.allow;
        input().Down(1, 0, 0);
        Frame();
        input().Move(1, 40, 0);
        Frame();
        input().Up(1, 40, 0);
        Frame();
        EXPECT_EQ(panLog, (Steps{{BEGAN}, {EXECUTING, 40, 0}, {ENDED}}));
        EXPECT_EQ(pressLog, c.press);
        GestureSystem::Of(scene).Remove(pan.get());
        GestureSystem::Of(scene).Remove(press.get());
    }
}

TEST_F(Gestures, ATouchKeptByAClaimerStartsNoGesture) {
    LeftHalfClaimer claimer;
    TouchClaimers::Of(scene).Add(&claimer);
    Steps log;
    Make<PanGestureRecognizer>(log);

    input().Down(1, 100, 100);
    input().Move(1, 700, 100);  // leaving the claimer's area changes nothing: it went down there
    input().Up(1, 700, 100);
    Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(claimer.seen,
              (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
    EXPECT_TRUE(input().unclaimedChanges().empty());

    input().Down(2, 800, 100);
    input().Move(2, 810, 100);
    input().Up(2, 810, 100);
    Frame();
    EXPECT_EQ(log, (Steps{{BEGAN}, {EXECUTING, 10, 0}, {ENDED}}));
    EXPECT_EQ(claimer.seen.size(), 3u) << "touches it declined are not its business";

    // Once the claimer is gone, its touch stays away from the gestures all the same.
    log.clear();
    input().Down(3, 100, 100);
    Frame();
    // The claimer goes while its touch is still down. The move and lift that follow reach neither
    // side: `seen` stays at four entries, the fourth being this touch's Began, and the pan hears
    // nothing.
    TouchClaimers::Of(scene).Remove(&claimer);
    input().Move(3, 200, 100);
    input().Up(3, 200, 100);
    Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(claimer.seen.size(), 4u);
}

TEST_F(Gestures, ARecognizerRemovedInItsCallbackHearsNothingMore) {
    Steps log;
    auto pan = Make<PanGestureRecognizer>(log);
    // The pointers held here keep the recognizer alive after the system drops it, so its state can
    // still be read at the end.
    std::shared_ptr<PanGestureRecognizer> keep = pan;
    pan->stateUpdated = [&](AGestureRecognizer& g) {
        log.push_back({g.state(), g.deltaX(), g.deltaY()});
        // The second move and the lift are already queued for this same frame, so the removal has
        // to take effect in the middle of it. No Ended is reported either; the recognizer just
        // goes back to Possible.
        if (g.state() == EXECUTING) GestureSystem::Of(scene).Remove(&g);
    };
    input().Down(1, 0, 0);
    input().Move(1, 5, 0);
    input().Move(1, 10, 0);
    input().Up(1, 10, 0);
    Frame();
    EXPECT_EQ(log, (Steps{{BEGAN}, {EXECUTING, 5, 0}}));
    EXPECT_FALSE(GestureSystem::Of(scene).Contains(pan.get()));
    EXPECT_EQ(pan->state(), GestureState::Possible);
}

TEST_F(Gestures, BrokenFingerEventsAreDroppedOrRepaired) {
    Steps log;
    auto pan = Make<PanGestureRecognizer>(log);
    input().Move(9, 10, 10);  // never went down
    input().Up(9, 10, 10);
    input().Down(1, NAN, 0);  // not a position
    input().Down(2, INFINITY, 5);
    Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(input().touches().empty());

    // A finger that goes down twice: the first touch is cancelled (the pan ends), a new one starts.
    input().Down(1, 0, 0);
    input().Move(1, 3, 0);
    input().Down(1, 50, 50);
    input().Move(1, 50, 60);
    Frame();
    // All four events fall in one frame. The second pan measures from its own touch-down at (50,
    // 50), so its delta is (0, 10) and owes nothing to the first touch's last position of (3, 0).
    EXPECT_EQ(log, (Steps{{BEGAN}, {EXECUTING, 3, 0}, {ENDED}, {BEGAN}, {EXECUTING, 0, 10}}));
    ASSERT_EQ(input().touches().size(), 1u);
    EXPECT_EQ(input().touches()[0].startPosition, glm::vec2(50, 50));

    // A cancel ends the pan without a last movement, and says it was cancelled.
    bool cancelledAtEnd = false;
    // The flag is written only on Ended, so after each frame it tells how the latest pan finished.
    pan->stateUpdated = [&](AGestureRecognizer& g) {
        log.push_back({g.state(), g.deltaX(), g.deltaY()});
        if (g.state() == ENDED) cancelledAtEnd = g.cancelled();
    };
    input().Cancel(1);
    Frame();
    EXPECT_EQ(log.back(), (Step{ENDED}));
    EXPECT_TRUE(cancelledAtEnd);
    EXPECT_TRUE(input().touches().empty());
    // A lift after it is a lift again.
    input().Down(1, 0, 0);
    input().Move(1, 5, 0);
    input().Up(1, 5, 0);
    Frame();
    EXPECT_EQ(log.back(), (Step{ENDED}));
    // The lift overwrites the flag left true by the cancel, which shows that the cancelled mark
    // does not carry over to the next touch.
    EXPECT_FALSE(cancelledAtEnd);
}

TEST_F(Gestures, TheInputFrontDoorFeedsTheActiveScene) {
    // The static Input functions take no scene and work on the active one, so the fixture's scene
    // has to be made active before the first call.
    Scene::SetActive(&scene);
    Steps log;
    Make<PanGestureRecognizer>(log);
    Input::Down(1, 10, 20);
    Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    ASSERT_TRUE(Input::GetTouch(0).has_value());
    // The index is a place in the list of current touches and not a finger id: finger 1 is found
    // at index 0, and index 1 is empty.
    EXPECT_EQ(Input::GetTouch(0)->position, glm::vec2(10, 20));
    EXPECT_FALSE(Input::GetTouch(1).has_value());
    Input::Move(1, 15, 20);
    Input::Up(1, 15, 20);
    Frame();
    EXPECT_EQ(log, (Steps{{BEGAN}, {EXECUTING, 5, 0}, {ENDED}}));
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
