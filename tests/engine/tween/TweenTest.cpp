// Tweens on small scenes built in code, driven frame by frame with Scene::Tick.
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

#include <cmath>
#include <memory>
#include <mutex>

#include <spdlog/spdlog.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

constexpr float STEP = 0.05f;  // one frame; divides every duration used below

using test_support::LogCapture;

// A component holding a plain value, for float and generic tweens.
class Gauge : public Component {
public:
    float value = 0.f;
    Color tint = Color::White();
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance,
                const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A quaternion and its negative describe the same rotation, so the sign of the dot product is
// dropped. A result of 1 means that the rotations are equal.
void ExpectSameRotation(const glm::quat& a, const glm::quat& b, const std::string& what) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-4) << what;
}

// GoogleTest builds a new fixture for each test, so tweens and a changed time scale don't carry
// over from one test to the next. Within a test, the cases of a table share the scene.
class Tweening : public ::testing::Test {
protected:
    // The position is local: it is in the parent's space when a parent is given, and in world
    // space otherwise.
    Transform* Spawn(const char* name, glm::vec3 at = glm::vec3(0.f), Transform* parent = nullptr) {
        GameObject* o = scene.CreateGameObject(name, parent);
        o->transform()->localPosition = at;
        return o->transform();
    }
    // Runs `seconds` of real time in frames of STEP.
    void Run(float seconds) {
        // The quotient is rounded, not cut off, because float division can land just below a whole
        // number and a plain cast would then lose a frame.
        const int frames = int(std::lround(seconds / STEP));
        for (int i = 0; i < frames; ++i) scene.Tick(STEP);
    }

    Scene scene;
};

TEST_F(Tweening, JumpTopsEachHopAtItsMiddleAndLandsExactlyOnTheTarget) {
    // No ease set: a jump keeps an even pace unless told otherwise.
    struct Case {
        const char* name;
        glm::vec3 from, to;
        float height;
        int jumps;
        float duration;
    };
    const Case cases[] = {
        {"flat hop", {0, 0, 0}, {4, 0, 0}, 2.f, 1, 1.f},
        {"hop up a step", {0, 1, 0}, {2, 3, -2}, 5.f, 1, 2.f},
        {"three hops", {-3, 0, 0}, {3, 0, 0.5f}, 1.f, 3, 1.5f},
    };
    for (const Case& c : cases) {
        Transform* t = Spawn(c.name, c.from);
        int completions = 0;
        Tweens::Jump(t, c.to, c.height, c.jumps, c.duration).OnComplete([&] { ++completions; });
        // The time of one hop is the whole duration shared out: three hops in 1.5 seconds take 0.5
        // each.
        const float hop = c.duration / float(c.jumps);
        float highest = -1e9f;
        // Plays the first hop only. The small margin keeps its last frame in the loop despite
        // float rounding.
        for (int frame = 1; frame * STEP <= hop + 1e-4f; ++frame) {
            scene.Tick(STEP);
            highest = std::max(highest, t->position().y);
            // Half way through the first hop the object is the full height above the straight line
            // between the ends. With three hops that is a sixth of the way: x = -3 + 6 / 6 = -2,
            // at height 1.
            if (std::abs(frame * STEP - hop / 2) < 1e-4f) {
                const glm::vec3 line = c.from + (c.to - c.from) * (0.5f / float(c.jumps));
                ExpectNear(t->position(), line + glm::vec3(0, c.height, 0), 1e-3f, c.name);
            }
        }
        // When the ends differ in height, the climb of the line can move the highest point away
        // from the middle, so the top is checked only for a single level hop.
        if (c.from.y == c.to.y && c.jumps == 1) {
            EXPECT_NEAR(highest, c.from.y + c.height, 1e-3) << c.name << ": the middle is the top";
        }
        if (c.jumps > 1) {
            ExpectNear(t->position(), c.from + (c.to - c.from) / float(c.jumps), 1e-3f,
                       std::string(c.name) + ": back on the ground between hops");
        }
        // Runs the full duration again although the first hop is already played. The surplus shows
        // that nothing moves the object or calls back after the end, and the landing is compared
        // without tolerance.
        Run(c.duration);
        EXPECT_EQ(t->position(), c.to) << c.name;
        EXPECT_EQ(completions, 1) << c.name;
    }
}

TEST_F(Tweening, LoopsRestartOrComeBackAndYoyoOfTwoEndsAtTheStart) {
    struct Case {
        LoopType type;
        int loops;
        float atEnd;
    };
    // A yoyo with an even number of loops ends where it began, and with an odd number it ends at
    // the target. A restart ends at the target whatever the number.
    const Case cases[] = {
        {LoopType::Yoyo, 2, 0.f},
        {LoopType::Restart, 2, 10.f},
        {LoopType::Yoyo, 3, 10.f},
        {LoopType::Yoyo, 4, 0.f},
    };
    for (const Case& c : cases) {
        Transform* t = Spawn("looper");
        int completions = 0;
        Tweens::MoveLocalX(t, 10.f, 1.f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnComplete([&] { ++completions; });
        Run(0.75f);
        EXPECT_NEAR(t->localPosition.x, 7.5f, 1e-3);
        // At 1.25 seconds the second play is a quarter done: a restart stands at 2.5, and a yoyo
        // on its way back at 10 - 2.5 = 7.5.
        Run(0.5f);
        EXPECT_NEAR(t->localPosition.x, c.type == LoopType::Yoyo ? 7.5f : 2.5f, 1e-3)
            << "the second play runs " << (c.type == LoopType::Yoyo ? "backwards" : "again");
        Run(0.25f);
        EXPECT_NEAR(t->localPosition.x, 5.f, 1e-3) << "half way through the second play";
        // Stops one frame short of the end. With three loops this is 3 - 1.5 - 0.05 = 1.45
        // seconds, so 2.95 have passed in all.
        Run(float(c.loops) - 1.5f - STEP);
        EXPECT_EQ(completions, 0) << "not before the last loop ends";
        Run(STEP);
        EXPECT_EQ(t->localPosition.x, c.atEnd) << int(c.type) << " x" << c.loops;
        EXPECT_EQ(completions, 1);
        Run(1.f);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(Tweens::IsTweening(t));
    }
}

TEST_F(Tweening, EndlessLoopsNeverCompleteUntilKilled) {
    Transform* t = Spawn("spinner");
    int completions = 0;
    Tweens::RotateAround(t, {0, 1, 0}, 360.f, 5.f, AxisSpace::World)
        .SetEase(Ease::Linear)
        .SetLoops(-1)
        .OnComplete([&] { ++completions; });
    // Four turns of 5 seconds and a quarter of the next, which leaves the object turned by 90
    // degrees.
    Run(5.f * 4 + 1.25f);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(Tweens::IsTweening(t));
    ExpectSameRotation(t->rotation(), glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)),
                       "a quarter into the fifth turn");
    // Kill returns how many tweens it ended. An endless tween has no last loop, so completing it
    // takes the end of a single play: 360 degrees, the same as no rotation.
    EXPECT_EQ(Tweens::Kill(t, true), 1);
    EXPECT_EQ(completions, 1) << "killing with completion completes even an endless tween";
    ExpectSameRotation(t->rotation(), glm::quat(1, 0, 0, 0), "the end of one turn");
}

TEST_F(Tweening, KillStopsWhereItIsOrJumpsToTheEndAndCompletesOnce) {
    struct Case {
        const char* name;
        bool complete;
        int loops;
        float delay;
        float expected;  // value of x right after the kill
        int completions;
    };
    // After half a second the linear move stands at 5. Completing a yoyo of two loops puts x at 0,
    // since that is where its last loop would end. A tween still in its delay hasn't moved, yet
    // completing it jumps to 10.
    const Case cases[] = {
        {"halfway, left there", false, 1, 0.f, 5.f, 0},
        {"halfway, completed", true, 1, 0.f, 10.f, 1},
        {"inside a yoyo, completed", true, 2, 0.f, 0.f, 1},
        {"still waiting, left there", false, 1, 1.f, 0.f, 0},
        {"still waiting, completed", true, 1, 1.f, 10.f, 1},
    };
    for (const Case& c : cases) {
        Transform* t = Spawn(c.name);
        Transform* other = Spawn("bystander");
        int completions = 0;
        Tween tween = Tweens::MoveX(t, 10.f, 1.f)
                          .SetEase(Ease::Linear)
                          .SetLoops(c.loops, LoopType::Yoyo)
                          .SetDelay(c.delay)
                          .OnComplete([&] { ++completions; });
        // This tween runs on another target to show that Kill picks by target and leaves the rest
        // of the scene alone.
        Tweens::MoveX(other, 10.f, 1.f).SetEase(Ease::Linear);
        Run(0.5f);
        EXPECT_TRUE(Tweens::IsTweening(t)) << c.name;
        EXPECT_EQ(Tweens::Kill(t, c.complete), 1) << c.name;
        EXPECT_NEAR(t->position().x, c.expected, 1e-3) << c.name;
        EXPECT_EQ(completions, c.completions) << c.name;
        EXPECT_FALSE(Tweens::IsTweening(t)) << c.name;
        EXPECT_FALSE(tween.IsActive()) << c.name;

        // Both ways of killing are tried again on the ended tween, by target and through the
        // handle. Neither may move the object or complete a second time.
        EXPECT_EQ(Tweens::Kill(t, true), 0) << c.name << ": nothing left to kill";
        tween.Kill(true);
        Run(2.f);
        EXPECT_NEAR(t->position().x, c.expected, 1e-3) << c.name << ": nothing moves it later";
        EXPECT_EQ(completions, c.completions) << c.name << ": never a second completion";
        EXPECT_EQ(other->position().x, 10.f) << c.name << ": other targets run on";
        scene.DestroyImmediate(t->gameObject());
        scene.DestroyImmediate(other->gameObject());
    }
}

TEST_F(Tweening, ATweenStartedByACompletionSurvivesTheKillThatCompletedIt) {
    // A chain of moves, each started when the previous one completes.
    Transform* t = Spawn("panel", {-10, 0, 0});
    // Kill puts x at 220 and runs the callback, which starts a new tween on the same target while
    // the kill is still under way. That new tween is neither counted nor killed, so the result is
    // 1 and the target is still tweening.
    Tweens::MoveX(t, 220.f, 0.5f).OnComplete([t] { Tweens::MoveX(t, 195.f, 0.25f); });
    Run(0.1f);
    EXPECT_EQ(Tweens::Kill(t, true), 1);
    EXPECT_EQ(t->position().x, 220.f);
    EXPECT_TRUE(Tweens::IsTweening(t));
    Run(0.25f + STEP);
    EXPECT_EQ(t->position().x, 195.f);
}

TEST_F(Tweening, ATweenWhoseTargetIsDestroyedStopsWithoutCallingBack) {
    struct Case {
        const char* name;
        std::function<void(Scene&, Transform*, Transform* parent)> destroy;
        int lastUpdates;  // steps still run before the target is gone
    };
    // Destroy leaves the object alive into the next frame, so the tween takes one more step there.
    // DestroyImmediate removes it before another step can run, also when only the parent is named.
    const Case cases[] = {
        {"object destroyed at once",
         [](Scene& s, Transform* t, Transform*) { s.DestroyImmediate(t->gameObject()); }, 0},
        {"object destroyed at the end of the next frame",
         [](Scene& s, Transform* t, Transform*) { s.Destroy(t->gameObject()); }, 1},
        {"parent destroyed",
         [](Scene& s, Transform*, Transform* parent) { s.DestroyImmediate(parent->gameObject()); },
         0},
    };
    for (const Case& c : cases) {
        Transform* parent = Spawn("parent");
        // The reference turns false once the parent is destroyed. A plain pointer would dangle in
        // the last case, where the parent is gone before the cleanup at the end of the loop.
        Ref<Transform> keptParent = parent;
        Transform* t = Spawn(c.name, {0, 0, 0}, parent);
        int updates = 0, completions = 0;
        Tween tween = Tweens::Scale(t, 3.f, 1.f).OnUpdate([&] { ++updates; }).OnComplete([&] {
            ++completions;
        });
        Run(0.5f);
        const int updatesBefore = updates;
        c.destroy(scene, t, parent);
        Run(2.f);
        EXPECT_EQ(updates, updatesBefore + c.lastUpdates) << c.name;
        EXPECT_EQ(completions, 0) << c.name;
        EXPECT_FALSE(tween.IsActive()) << c.name;
        tween.Kill(true);  // on a dead tween: nothing, and no crash
        EXPECT_EQ(completions, 0) << c.name;
        // The count covers the whole scene, so it also relies on the earlier cases having left no
        // tween behind.
        EXPECT_EQ(TweenSystem::Of(scene).activeCount(), 0) << c.name;
        if (keptParent) scene.DestroyImmediate(keptParent->gameObject());
    }
}

TEST_F(Tweening, ATargetDestroyedByItsOwnUpdateGetsNoCompletion) {
    GameObject* holder = scene.CreateGameObject("holder");
    auto* gauge = holder->AddComponent<Gauge>();
    int completions = 0;
    // The value function destroys its own target while the tween is being stepped, on the very
    // step that reaches 1 and would complete it. The gauge is written first because it no longer
    // exists after the destroy call.
    Tweens::Float(gauge, 0.f, 1.f, 0.1f, [&](float v) {
        gauge->value = v;
        if (v >= 1.f) scene.DestroyImmediate(holder);
    }).OnComplete([&] { ++completions; });
    Run(0.5f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(TweenSystem::Of(scene).activeCount(), 0);
}

TEST_F(Tweening, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
    Transform* scaled = Spawn("scaled");
    Transform* unscaled = Spawn("unscaled");
    int scaledDone = 0, unscaledDone = 0;
    Tweens::MoveY(scaled, 4.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++scaledDone; });
    // SetUpdate(true) makes the tween follow real time, so it finishes during the two seconds in
    // which the scaled one stands still.
    Tweens::MoveY(unscaled, 4.f, 1.f).SetEase(Ease::Linear).SetUpdate(true).OnComplete([&] {
        ++unscaledDone;
    });
    Run(0.25f);
    scene.time().timeScale = 0.f;
    Run(2.f);
    EXPECT_NEAR(scaled->position().y, 1.f, 1e-3) << "frozen where time stopped";
    EXPECT_EQ(scaledDone, 0);
    EXPECT_EQ(unscaled->position().y, 4.f);
    EXPECT_EQ(unscaledDone, 1);
    scene.time().timeScale = 2.f;
    // A quarter second at double speed counts as half a second: y goes from 1 to 1 + 4 * 0.5 = 3.
    Run(0.25f);
    EXPECT_NEAR(scaled->position().y, 3.f, 1e-3) << "goes on at the new scale";
}

TEST_F(Tweening, ADelayHoldsTheValueAndTheTweenStartsFromWhereTheValueIsThen) {
    struct Case {
        bool unscaled;
        float timeScale;
    };
    // In the second case scaled time stands still, so the delay as well as the move must run on
    // real time for the same checks to hold.
    for (const Case c : {Case{false, 1.f}, Case{true, 0.f}}) {
        Transform* t = Spawn("delayed", {1, 0, 0});
        bool done = false;
        Tweens::MoveX(t, 9.f, 1.f)
            .SetEase(Ease::Linear)
            .SetDelay(1.f)
            .SetUpdate(c.unscaled)
            .OnComplete([&] { done = true; });
        scene.time().timeScale = c.timeScale;
        Run(0.5f);
        EXPECT_EQ(t->position().x, 1.f) << "held during the delay";
        // The start value is read when the delay ends, not when the tween is made. Half way from 5
        // to 9 is 7, while a start kept from the beginning, 1, would give 5.
        t->SetPosition({5, 0, 0});  // moved by other code while the tween waits
        Run(0.5f);
        EXPECT_EQ(t->position().x, 5.f);
        Run(0.5f);
        EXPECT_NEAR(t->position().x, 7.f, 1e-3) << "half way from where it was when it began";
        EXPECT_FALSE(done);
        Run(0.5f);
        EXPECT_EQ(t->position().x, 9.f);
        EXPECT_TRUE(done);
        // The cases share one scene, so the time scale goes back to normal before the next one.
        scene.time().timeScale = 1.f;
    }
}

TEST_F(Tweening, ATweenMadeDuringAFrameFirstMovesInTheNextFrame) {
    class Starter : public Component {
    public:
        int completions = 0;
        uint64_t completedFrame = 0;
        uint64_t startedFrame = 0;
        void Update() override {
            // Zero stands for "not started yet", so this relies on frameCount being above zero at
            // the first Update. Without the check each frame would start another tween.
            if (startedFrame) return;
            startedFrame = time().frameCount;
            // With a duration of zero the tween completes on its first step, so the frame of
            // completion is the frame of that step.
            Tweens::Scale(transform(), 2.f, 0.f).OnComplete([this] {
                ++completions;
                completedFrame = time().frameCount;
            });
        }
    };
    auto* starter = scene.CreateGameObject("starter")->AddComponent<Starter>();
    scene.Tick(STEP);
    EXPECT_EQ(starter->completions, 0) << "not in the frame that made it";
    EXPECT_EQ(starter->transform()->localScale, glm::vec3(1.f));
    scene.Tick(STEP);
    EXPECT_EQ(starter->completions, 1);
    EXPECT_EQ(starter->completedFrame, starter->startedFrame + 1);
    EXPECT_EQ(starter->transform()->localScale, glm::vec3(2.f));
}

TEST(Eases, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The list of names serves as the list of curves, which needs the enum's values to run from
    // zero in the same order as the names.
    for (size_t i = 0; i < EnumNames(Ease{}).size(); ++i) {
        const Ease e = static_cast<Ease>(i);
        const std::string name(EnumNames(Ease{})[i]);
        // The ends are compared exactly, since a tween must land on its target without a rounding
        // error. Progress outside 0 to 1 gives the same two values.
        EXPECT_EQ(Evaluate(e, 0.f), 0.f) << name;
        EXPECT_EQ(Evaluate(e, 1.f), 1.f) << name;
        EXPECT_EQ(Evaluate(e, -0.5f), 0.f) << name << ": before the start is the start";
        EXPECT_EQ(Evaluate(e, 1.5f), 1.f) << name << ": after the end is the end";
        EXPECT_NEAR(Evaluate(e, 1e-5f), 0.f, 0.01f) << name << ": no jump leaving the start";
        EXPECT_NEAR(Evaluate(e, 1.f - 1e-5f), 1.f, 0.01f) << name << ": no jump into the end";
    }
}

TEST(Eases, EachNameGivesItsOwnCurve) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const float pi = 3.14159265f;
    // An out curve is its in curve turned round, 1 - in(1 - t). So InBounce at 0.5 is 1 - 0.765625
    // = 0.234375, and OutBack there is 1 + 0.0876975. The in-out quad is half an in-quad up to the
    // middle: 2 * 0.25 * 0.25 = 0.125.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InSine, 0.5f, 1.f - std::cos(pi / 4)},
        {Ease::OutSine, 0.5f, std::sin(pi / 4)},
        {Ease::InOutSine, 0.25f, 0.5f * (1.f - std::cos(pi / 4))},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InBack, 0.5f, -0.0876975f},    // dips below the start first
        {Ease::OutBack, 0.5f, 1.0876975f},    // overshoots the end
        {Ease::OutBounce, 1.f / 2.75f, 1.f},  // the first landing
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::Default, 0.5f, 0.75f},  // Tweens::DEFAULT_EASE is OutQuad
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4)
            << EnumNames(Ease{})[size_t(c.ease)] << " at " << c.t;
}

TEST_F(Tweening, TheEaseShapesTheTweensProgress) {
    Transform* t = Spawn("eased");
    Tweens::MoveLocalZ(t, 8.f, 1.f).SetEase(Ease::InQuad);
    Transform* d = Spawn("default");
    Tweens::MoveLocalZ(d, 8.f, 1.f);
    // At half time in-quad has covered 0.25 of the 8 units and out-quad 0.75, so the two objects
    // stand at 2 and 6.
    Run(0.5f);
    EXPECT_NEAR(t->localPosition.z, 2.f, 1e-3);
    EXPECT_NEAR(d->localPosition.z, 6.f, 1e-3) << "out-quad when nothing was set";
}

TEST_F(Tweening, MovesChangeWorldOrLocalPlacementAndAxisFormsOnlyTheirAxis) {
    // With this parent a world position is 10 + 2 * local on x and 2 * local on the other axes.
    // The world target (14, 2, 0) and the local target (2, 1, 0) are thus the same place.
    Transform* parent = Spawn("parent", {10, 0, 0});
    parent->localScale = glm::vec3(2.f);
    Transform* world = Spawn("world", {0, 0, 0}, parent);
    Transform* local = Spawn("local", {0, 0, 0}, parent);
    Transform* axis = Spawn("axis", {0, 0, 0});
    Tweens::Move(world, {14, 2, 0}, 1.f).SetEase(Ease::Linear);
    Tweens::MoveLocal(local, {2, 1, 0}, 1.f).SetEase(Ease::Linear);
    Tweens::MoveY(axis, 6.f, 1.f).SetEase(Ease::Linear);
    for (int i = 0; i < 10; ++i) {
        // Ten frames add up to x = 10. A tween on y that wrote back a whole stored position would
        // undo these steps.
        axis->localPosition.x += 1.f;  // other code owns x
        scene.Tick(STEP);
    }
    ExpectNear(world->position(), {12, 1, 0}, 1e-3f, "half way in world space");
    ExpectNear(local->localPosition, {1, 0.5f, 0}, 1e-3f, "half way in the parent's space");
    ExpectNear(axis->position(), {10, 3, 0}, 1e-3f, "y tweened, x left to its owner");
    Run(0.5f);
    ExpectNear(world->position(), {14, 2, 0}, 1e-4f, "world end");
    EXPECT_EQ(local->localPosition, glm::vec3(2, 1, 0));
    ExpectNear(local->position(), {14, 2, 0}, 1e-4f, "local end seen in the world");
}

TEST_F(Tweening, RotationsTakeTheShortWayOrTurnByTheirAngle) {
    struct Case {
        const char* name;
        glm::vec3 startEuler;
        std::function<Tween(Transform*)> start;
        glm::quat atHalf;
        glm::quat atEnd;
    };
    auto about = [](float degrees, glm::vec3 axis) {
        return glm::angleAxis(glm::radians(degrees), axis);
    };
    const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // From 350 to 10 degrees the short way passes 0 at half time, while the long way would be at
    // 180. Two turns are at 360 degrees then, which may be the negative quaternion of the start. A
    // turn about the object's own axis is multiplied on the right of its rotation, a turn about a
    // world axis on the left.
    const Case cases[] = {
        {"to euler angles",
         {0, 0, 0},
         [](Transform* t) {
             return Tweens::Rotate(t, {0, 90, 0}, 1.f);
         },
         about(45, Y),
         about(90, Y)},
        {"across zero, the short way",
         {0, 350, 0},
         [](Transform* t) {
             return Tweens::RotateLocal(t, {0, 10, 0}, 1.f);
         },
         about(0, Y),
         about(10, Y)},
        {"two turns about its own x",
         {0, 0, 90},
         [X](Transform* t) { return Tweens::RotateAround(t, X, 720.f, 1.f); },
         about(90, Z) * about(360, X),
         about(90, Z)},
        {"about its own x, turned on z",
         {0, 0, 90},
         [X](Transform* t) { return Tweens::RotateAround(t, X, 90.f, 1.f, AxisSpace::Self); },
         about(90, Z) * about(45, X),
         about(90, Z) * about(90, X)},
        {"about the world's x, turned on z",
         {0, 0, 90},
         [X](Transform* t) { return Tweens::RotateAround(t, X, 90.f, 1.f, AxisSpace::World); },
         about(45, X) * about(90, Z),
         about(90, X) * about(90, Z)},
    };
    for (const Case& c : cases) {
        Transform* t = Spawn(c.name);
        t->SetLocalEulerAngles(c.startEuler);
        c.start(t).SetEase(Ease::Linear);
        Run(0.5f);
        ExpectSameRotation(t->rotation(), c.atHalf, std::string(c.name) + " at half");
        Run(0.5f);
        ExpectSameRotation(t->rotation(), c.atEnd, std::string(c.name) + " at the end");
    }
}

TEST_F(Tweening, ScalesReachAVectorOrOneValueOnEveryAxis) {
    Transform* v = Spawn("vector");
    Transform* u = Spawn("uniform");
    u->localScale = {1, 2, 3};
    Tweens::Scale(v, {3, 1, 0}, 1.f).SetEase(Ease::Linear);
    // A single target value still leaves each axis its own start: 1, 2 and 3 shrink to 0.5, 1 and
    // 1.5 at half time.
    Tweens::Scale(u, 0.f, 1.f).SetEase(Ease::Linear);
    Run(0.5f);
    ExpectNear(v->localScale, {2, 1, 0.5f}, 1e-3f, "vector at half");
    ExpectNear(u->localScale, {0.5f, 1, 1.5f}, 1e-3f, "uniform at half");
    Run(0.5f);
    EXPECT_EQ(v->localScale, glm::vec3(3, 1, 0));
    EXPECT_EQ(u->localScale, glm::vec3(0));
}

TEST_F(Tweening, TintsAndFadesChangeEachMaterialFromItsOwnColour) {
    GameObject* o = scene.CreateGameObject("monster");
    auto* mesh = o->AddComponent<MeshRenderer>();
    mesh->materials.resize(2);
    mesh->materials[0].color = {1, 0, 0, 1};
    mesh->materials[1].color = {0, 0, 1, 1};
    auto* sprite = scene.CreateGameObject("cross")->AddComponent<SpriteRenderer>();
    sprite->color = {1, 1, 0, 1};
    auto* faces = scene.CreateGameObject("faces")->AddComponent<MeshRenderer>();
    faces->materials.resize(2);

    // Tint takes every material of the mesh from its own colour to the target, alpha included: red
    // is at (0.5, 0.5, 0, 0.5) half way, and blue at (0, 0.5, 0.5, 0.5).
    Tweens::Tint(mesh, {0, 1, 0, 0}, 1.f).SetEase(Ease::Linear);
    Tweens::Fade(sprite, 0.f, 1.f).SetEase(Ease::Linear);
    Tweens::TintMaterial(faces, 1, Color::Black(), 1.f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_EQ(mesh->materials[0].color, Color(0.5f, 0.5f, 0, 0.5f));
    EXPECT_EQ(mesh->materials[1].color, Color(0, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(sprite->color, Color(1, 1, 0, 0.5f)) << "a fade keeps red, green and blue";
    EXPECT_EQ(faces->materials[0].color, Color::White()) << "only the material asked for";
    EXPECT_EQ(faces->materials[1].color, Color(0.5f, 0.5f, 0.5f, 1));
    // The tweened material no longer exists for the second half, so the tween may not write to
    // index 1 any more, nor to the material that is left.
    faces->materials.resize(1);  // swapped by other code while tinting
    Run(0.5f);
    EXPECT_EQ(mesh->materials[0].color, Color(0, 1, 0, 0));
    EXPECT_EQ(mesh->materials[1].color, Color(0, 1, 0, 0));
    EXPECT_EQ(sprite->color, Color(1, 1, 0, 0));
    EXPECT_EQ(faces->materials[0].color, Color::White());
    EXPECT_TRUE(Tweens::Kill(mesh) == 0 && !Tweens::IsTweening(sprite));
}

TEST_F(Tweening, FloatAndGetterSetterTweensHandOverTheirValues) {
    auto* gauge = scene.CreateGameObject("hp")->AddComponent<Gauge>();
    std::vector<float> seen;
    Tweens::Float(gauge, 10.f, 0.f, 0.2f, [&](float v) {
        seen.push_back(v);
    }).SetEase(Ease::Linear);
    gauge->tint = Color::Red();
    Tweens::To<Color>(
        gauge, [gauge] { return gauge->tint; }, [gauge](const Color& c) { gauge->tint = c; },
        Color::Clear(), 0.2f)
        .SetEase(Ease::Linear);
    Run(0.1f);
    EXPECT_EQ(gauge->tint, Color(0.5f, 0, 0, 0.5f));
    // This runs to 0.3 seconds, past the end at 0.2. Four frames of 0.05 give 7.5, 5, 2.5 and 0,
    // and the size of the list shows that no value is handed over after the last.
    Run(0.2f);
    ASSERT_EQ(seen.size(), 4u) << "one value per frame, the last one the end";
    EXPECT_NEAR(seen[0], 7.5f, 1e-4);
    EXPECT_NEAR(seen[1], 5.f, 1e-4);
    EXPECT_EQ(seen.back(), 0.f);
    EXPECT_EQ(gauge->tint, Color::Clear());
}

TEST_F(Tweening, HandlesStaySafeAfterTheirTweenAndTheirSceneAreGone) {
    Transform* t = Spawn("short");
    int completions = 0;
    Tween done = Tweens::Scale(t, 2.f, 0.1f).OnComplete([&] { ++completions; });
    Run(0.5f);
    EXPECT_FALSE(done.IsActive());
    // Setters on a finished tween must have no effect. If the new callback were accepted and run,
    // completions would rise by 10 and the check for 1 below would fail.
    done.SetEase(Ease::OutBounce).SetLoops(-1).SetDelay(1).OnComplete([&] { completions += 10; });
    done.Kill(true);
    Run(0.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t->localScale, glm::vec3(2.f));

    Tween orphan;
    {
        // This scene is destroyed at the closing brace with its tween still running. The handle
        // outlives both and must report itself inactive without reaching into the scene.
        Scene other;
        GameObject* o = other.CreateGameObject("o");
        orphan = Tweens::Move(o->transform(), {1, 1, 1}, 1.f);
        EXPECT_TRUE(orphan.IsActive());
    }
    EXPECT_FALSE(orphan.IsActive());
    orphan.Kill(true);
    // A handle that never had a tween takes the same calls and stays inactive.
    Tween empty;
    empty.SetEase(Ease::Linear).Kill();
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(Tweening, BadArgumentsAreLoggedAndNothingBreaks) {
    Transform* t = Spawn("target");
    auto* mesh = t->gameObject()->AddComponent<MeshRenderer>();
    // Objects in a storage scene don't count as live, so a tween on one is refused.
    Scene storage(Scene::Kind::Storage);
    Transform* stored = storage.CreateGameObject("template")->transform();
    struct Case {
        const char* name;
        std::function<Tween()> start;
        const char* logged;
        bool runs;  // a tween still starts, with a corrected value
    };
    // The first five cases are refused and give an inactive handle. The last three log an error
    // but go on with a usable value.
    const Case cases[] = {
        {"no target",
         [] {
             return Tweens::Move(nullptr, {1, 1, 1}, 1.f);
         },
         "Tweens::Move: the target is missing", false},
        {"a template", [&] { return Tweens::Scale(stored, 2.f, 1.f); }, "not in a live scene",
         false},
        {"a zero axis",
         [&] {
             return Tweens::RotateAround(t, {0, 0, 0}, 90.f, 1.f);
         },
         "the axis has no direction", false},
        {"a material it lacks", [&] { return Tweens::TintMaterial(mesh, 3, Color::Red(), 1.f); },
         "'target' has no material 3 (it has 1)", false},
        {"no value function", [&] { return Tweens::Float(mesh, 0.f, 1.f, 1.f, nullptr); },
         "Tweens::Float", false},
        {"no jumps",
         [&] {
             return Tweens::Jump(t, {1, 0, 0}, 1.f, 0, 1.f);
         },
         "0 jumps", true},
        {"a negative delay", [&] { return Tweens::Scale(t, 1.f, 1.f).SetDelay(-2.f); }, "delay -2",
         true},
        {"a negative duration", [&] { return Tweens::MoveY(t, 2.f, -1.f); }, "duration -1", true},
    };
    for (const Case& c : cases) {
        // The capture is made anew for each case, so exactly one matching error must come from
        // this case's own call.
        LogCapture log;
        Tween tween = c.start();
        EXPECT_EQ(log.Errors(c.logged), 1) << c.name;
        EXPECT_EQ(tween.IsActive(), c.runs) << c.name;
        tween.SetEase(Ease::Linear);
        // One second and a frame is enough for every corrected tween, which shows that the delay
        // of -2 adds no waiting time.
        Run(1.f + STEP);
        EXPECT_FALSE(Tweens::IsTweening(t)) << c.name << ": done within its time";
    }
    // The target is shared by all cases and the jump before left it at y = 0, so the 2 comes from
    // the last case.
    EXPECT_EQ(t->position().y, 2.f) << "a negative duration counts as none";
    EXPECT_EQ(stored->localScale, glm::vec3(1.f));
}

}  // namespace
