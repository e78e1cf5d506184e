// Which virtual camera holds the view, how the view travels between them, and the lens maths of
// the camera, with small scenes built in code.
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

#include <cmath>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>
#include <glm/geometric.hpp>

#include "tests/support/ScratchDir.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraComponents.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"

using namespace engine;

namespace {

// At this step 0.5 seconds is 25 frames and one second is 50, so the blends timed at one second
// below reach their halfway point on a whole frame.
constexpr float FRAME = 0.02f;

// gtest builds a new fixture for each test, so cameras made in one test never compete for the view
// in another. The helpers hand back raw pointers into `scene`, which must not be used once their
// object is destroyed.
class CameraScene : public ::testing::Test {
protected:
    // The size is set through a static call, not on a camera, and the lens tests read it back
    // through Services. Width over height is 1248 / 2688, about 0.464: a portrait screen, so a
    // swapped width and height shows up in the results.
    void SetUp() override { Services::SetScreenSize(1248, 2688); }

    Camera* MakeCamera(const char* name = "Main Camera") {
        return scene.CreateGameObject(name)->AddComponent<Camera>();
    }
    // Callers that leave `priority` out get equal cameras, and the one made last then wins the
    // tie. Follow and look-at targets are not set here; tests that need them assign them on the
    // returned pointer before the next tick.
    VirtualCamera* Virtual(const char* name, glm::vec3 at, int priority = 10,
                           float fieldOfView = 60.f) {
        // Fields are set before it goes live, as content loading does.
        GameObject* o = scene.CreateUnderConstruction(name);
        o->transform()->localPosition = at;
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->fieldOfView = fieldOfView;
        scene.FinishConstruction(o);
        return v;
    }
    // Runs frames for `seconds` of scaled time.
    void Run(float seconds) {
        // Rounding rather than truncating keeps the frame count right when the float division
        // lands a hair under a whole number: 0.5 / 0.02 must give 25, not 24.
        const int frames = int(std::lround(seconds / FRAME));
        for (int i = 0; i < frames; ++i) scene.Tick(FRAME);
    }
    // Reads the world position, so results can be compared with world coordinates even if the
    // camera had a parent.
    glm::vec3 Eye(const Camera* c) const { return c->transform()->position(); }

    Scene scene;
};

// --- Who holds the view ----------------------------------------------------------------------

TEST_F(CameraScene, TheHighestPriorityLiveVirtualCameraHoldsTheViewAndTheLatestWinsATie) {
    struct Case {
        const char* what;
        std::vector<int> priorities;  // created and activated in this order
        // Index into `priorities`, and equally into `vcams`, which is filled in the same order.
        size_t winner;
    };
    const Case cases[] = {
        {"single", {10}, 0},
        {"higher priority, created first", {20, 10}, 0},
        {"higher priority, created last", {10, 5, 30}, 2},
        {"tie: the one activated last", {10, 10}, 1},
        {"tie at the top beats a lower later one", {15, 15, 3}, 1},
        {"negative priorities still compete", {-5, -1}, 1},
    };
    for (const Case& c : cases) {
        // A scene per case keeps the virtual cameras of earlier cases from competing.
        Scene local;
        Camera* cam = local.CreateGameObject("cam")->AddComponent<Camera>();
        std::vector<VirtualCamera*> vcams;
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            std::string name = "v";
            name += std::to_string(i);
            GameObject* o = local.CreateGameObject(name);
            // Spacing the cameras 10 units apart makes the position check identify the winner too:
            // in the {10, 5, 30} case the view must be at (20, 1, 0).
            o->transform()->localPosition = {float(i) * 10.f, 1.f, 0.f};
            vcams.push_back(o->AddComponent<VirtualCamera>());
            // The priority is written after the component was added to an active object, so the
            // choice made in the tick has to use the current value, not one remembered from
            // activation.
            vcams.back()->priority = c.priorities[i];
        }
        local.Tick(FRAME);
        EXPECT_EQ(cam->liveVirtualCamera(), vcams[c.winner]) << c.what;
        EXPECT_EQ(cam->transform()->position(), vcams[c.winner]->transform()->position())
            << c.what << ": the first view ever taken is a cut";
    }
}

TEST_F(CameraScene, ReactivatingAnOlderCameraMakesItTheLatestOfATie) {
    // `a` and `b` share the default priority of 10, so activation order alone decides between
    // them.
    Camera* cam = MakeCamera();
    VirtualCamera* a = Virtual("a", {1, 0, 0});
    VirtualCamera* b = Virtual("b", {2, 0, 0});
    scene.Tick(FRAME);
    ASSERT_EQ(cam->liveVirtualCamera(), b);
    // Off and on again with no tick between: the camera never sees `a` switched off, so the
    // reactivation itself must move it to the end of the order.
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    scene.Tick(FRAME);
    // The default blend towards `a` may still be running here; liveVirtualCamera() names the new
    // holder at once and does not wait for the view to arrive.
    EXPECT_EQ(cam->liveVirtualCamera(), a) << "activation order, not creation order";
    b->SetEnabled(false);
    b->SetEnabled(true);
    scene.Tick(FRAME);
    EXPECT_EQ(cam->liveVirtualCamera(), b) << "enabling the component counts as activating it";
}

TEST_F(CameraScene, TheViewFallsBackToTheNextCameraWhenTheWinnerGoesOff) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. The scene is
        // passed in for the two cases that destroy the object through it.
        void (*switchOff)(Scene&, VirtualCamera*);
    };
    const Case cases[] = {
        {"object deactivated", [](Scene&, VirtualCamera* v) { v->gameObject()->SetActive(false); }},
        {"component disabled", [](Scene&, VirtualCamera* v) { v->SetEnabled(false); }},
        {"parent deactivated",
         [](Scene&, VirtualCamera* v) {
             // Only the rig above the camera is switched off; the camera's own object and
             // component keep their flags, so the check must take the parents into account.
             v->transform()->parent()->gameObject()->SetActive(false);
         }},
        {"object destroyed", [](Scene& s, VirtualCamera* v) { s.Destroy(v->gameObject()); }},
        {"destroyed at once",
         [](Scene& s, VirtualCamera* v) { s.DestroyImmediate(v->gameObject()); }},
    };
    for (const Case& c : cases) {
        Scene local;
        Camera* cam = local.CreateGameObject("cam")->AddComponent<Camera>();
        // With a zero-second blend the fallback is a cut, so the position can be compared exactly
        // after a single tick.
        cam->defaultBlend.duration = 0.f;
        GameObject* low = local.CreateGameObject("low");
        low->transform()->localPosition = {0, 0, -10};
        VirtualCamera* lowCam = low->AddComponent<VirtualCamera>();
        GameObject* rig = local.CreateGameObject("rig");
        // The rig stays at the origin, so the local (5, 5, 5) given below is the world position as
        // well.
        GameObject* high = local.CreateGameObject("high", rig->transform());
        high->transform()->localPosition = {5, 5, 5};
        high->AddComponent<VirtualCamera>()->priority = 50;
        local.Tick(FRAME);
        ASSERT_EQ(cam->transform()->position(), glm::vec3(5, 5, 5)) << c.what;

        // `high` and its component may be gone after this call, so the checks that follow touch
        // only `cam` and `lowCam`.
        c.switchOff(local, high->GetComponent<VirtualCamera>());
        local.Tick(FRAME);
        EXPECT_EQ(cam->liveVirtualCamera(), lowCam) << c.what;
        EXPECT_EQ(cam->transform()->position(), glm::vec3(0, 0, -10)) << c.what;
    }
}

TEST_F(CameraScene, WithoutAnyLiveVirtualCameraTheCameraKeepsItsOwnPlacement) {
    Camera* cam = MakeCamera();
    cam->transform()->localPosition = {3, 4, 5};
    cam->transform()->SetEulerAngles({10, 20, 0});
    // The quaternion is stored and compared exactly, which shows that 25 idle frames do not
    // rewrite the rotation, not even with rounding noise.
    const glm::quat turned = cam->transform()->rotation();
    Run(0.5f);
    EXPECT_EQ(Eye(cam), glm::vec3(3, 4, 5));
    EXPECT_EQ(cam->transform()->rotation(), turned);
    EXPECT_EQ(cam->liveVirtualCamera(), nullptr);

    // The first virtual camera appears only after many frames without one, and the view still has
    // to be on it after one tick: having no previous holder means a cut, however late it happens.
    VirtualCamera* v = Virtual("v", {-1, 2, 0});
    scene.Tick(FRAME);
    ASSERT_EQ(Eye(cam), glm::vec3(-1, 2, 0));
    v->gameObject()->SetActive(false);
    // Moving the switched-off camera far away exposes a view that still reads its transform: it
    // would jump to (100, 100, 100).
    v->transform()->localPosition = {100, 100, 100};
    Run(0.5f);
    EXPECT_EQ(Eye(cam), glm::vec3(-1, 2, 0)) << "the last view is held, not the off camera's";
}

TEST_F(CameraScene, CameraMainIsTheFirstEnabledCameraOfTheActiveScene) {
    // No tick runs anywhere in this test, so main() must reflect creation, enabling and
    // deactivation immediately. With no usable camera it returns null, which callers have to
    // handle.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera("first");
    Camera* second = MakeCamera("second");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The object of `second` is still inactive, so `first` is the one candidate left.
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);
}

// --- Placement -------------------------------------------------------------------------------

TEST_F(CameraScene, FollowOffsetIsReadInTheChosenFrameAndLookAtAimsTheEye) {
    GameObject* target = scene.CreateGameObject("target");
    target->transform()->localPosition = {10, 0, 0};
    target->transform()->SetEulerAngles({0, 90, 0});   // its forward is world +X
    // If the scale leaked in, the offset (0, 2, -5) would grow to (0, 6, -15) and the turned eye
    // would land at (-5, 6, 0) instead of (5, 2, 0).
    target->transform()->localScale = glm::vec3(3.f);  // scale must not stretch the offset
    GameObject* aim = scene.CreateGameObject("aim");
    // With the aim at the origin, `lookAtOffset` is itself the point looked at, which is why the
    // expected direction below is simply `lookAtOffset - eye`.
    aim->transform()->localPosition = {0, 0, 0};
    aim->transform()->SetEulerAngles({0, 90, 0});  // the aim's offset is not turned with it

    struct Case {
        FollowFrame frame;
        glm::vec3 lookAtOffset;
        glm::vec3 eye;
    };
    const Case cases[] = {
        {FollowFrame::Target,
         {0, 0, 0},
         {10 - 5, 2, 0}},  // (0, 2, -5) turned a quarter: behind is -X
        {FollowFrame::World, {0, 0, 0}, {10, 2, -5}},
        {FollowFrame::World, {0, 1.5f, 0}, {10, 2, -5}},  // a face above the aim's feet
        {FollowFrame::World, {0, 0, 3}, {10, 2, -5}},
    };
    for (const Case& c : cases) {
        // The camera's own placement is far from any expected eye, so a result that ignored
        // `follow` could not pass.
        VirtualCamera* v = Virtual("v", {50, 50, 50});
        v->follow = target->transform();
        v->lookAt = aim->transform();
        v->lookAtOffset = c.lookAtOffset;
        v->followOffset = {0, 2, -5};
        v->followFrame = c.frame;
        // State() is asked directly: no Camera exists and no tick runs, so the pose has to be
        // worked out from the targets at the time of the call.
        const CameraState s = v->State();
        EXPECT_NEAR(glm::distance(s.position, c.eye), 0.f, 1e-4f) << int(c.frame);
        // Forward is local +Z in this engine, so turning that axis by the resulting rotation gives
        // the viewing direction.
        const glm::vec3 forward = s.rotation * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::dot(forward, glm::normalize(c.lookAtOffset - c.eye)), 1.f, 1e-5f)
            << "aims at lookAt's position plus the offset in world axes";
        // The dot product above says nothing about roll; an upside-down camera would pass it, so
        // the up axis is tested separately.
        EXPECT_GT((s.rotation * glm::vec3(0, 1, 0)).y, 0.f) << "stays upright";
        scene.DestroyImmediate(v->gameObject());
    }
}

// A target that moves in LateUpdate, as a rig script or a constraint would.
class LateMover : public Component {
public:
    void LateUpdate() override { transform()->localPosition.x += 1.f; }
};

TEST_F(CameraScene, TheCameraSeesTargetsWhereLateUpdateLeftThemThatSameFrame) {
    Camera* cam = MakeCamera();
    GameObject* target = scene.CreateGameObject("target");
    VirtualCamera* v = Virtual("v", {0, 0, 0});
    v->follow = target->transform();
    v->followOffset = {0, 0, -4};
    // Reading the target before its LateUpdate would leave the eye one step behind, at x = 0 on
    // the first frame instead of 1. The camera must therefore take its view after the whole
    // LateUpdate pass, not in its own turn within it.
    target->AddComponent<LateMover>();  // added after the camera: its LateUpdate runs later
    for (int frame = 1; frame <= 3; ++frame) {
        scene.Tick(FRAME);
        EXPECT_EQ(Eye(cam), glm::vec3(float(frame), 0, -4)) << "frame " << frame;
    }
}

TEST_F(CameraScene, TheWinnersFieldOfViewReachesTheLensAndBadValuesAreReportedAndClamped) {
    Camera* cam = MakeCamera();
    cam->defaultBlend.duration = 0.f;
    VirtualCamera* wide = Virtual("wide", {0, 0, 0}, 10, 90.f);
    scene.Tick(FRAME);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 90.f);

    // Capturing starts after the valid camera has been used, so the single expected error belongs
    // to the broken one. The capture spans both its activation and the tick, and the two together
    // may report it once.
    test_support::LogCapture capture;
    wide->gameObject()->SetActive(false);
    Virtual("broken", {0, 0, 0}, 10, 500.f);
    scene.Tick(FRAME);
    ASSERT_EQ(capture.Lines(spdlog::level::err).size(), 1u);
    EXPECT_NE(capture.Lines(spdlog::level::err)[0].find("broken"), std::string::npos)
        << capture.Lines(spdlog::level::err)[0];
    EXPECT_NE(capture.Lines(spdlog::level::err)[0].find("fieldOfView"), std::string::npos)
        << capture.Lines(spdlog::level::err)[0];
    // The limit applies to the value that reaches the lens: 500 degrees arrives as the maximum,
    // and the view is still taken.
    EXPECT_FLOAT_EQ(cam->fieldOfView, VirtualCamera::MAX_FIELD_OF_VIEW);
}

TEST_F(CameraScene, ABrokenLensIsReportedByNameAndStillGivesFiniteMatrices) {
    struct Case {
        const char* field;
        float fieldOfView, nearPlane, farPlane;
    };
    // These are inputs that break a perspective matrix: its scale divides by the tangent of half
    // the field of view, and its depth terms divide by far minus near, which is zero for 5 and 5.
    const Case cases[] = {
        {"fieldOfView", 0.f, 0.3f, 100.f},   {"fieldOfView", NAN, 0.3f, 100.f},
        {"nearClipPlane", 60.f, 0.f, 100.f}, {"nearClipPlane", 60.f, -1.f, 100.f},
        {"farClipPlane", 60.f, 5.f, 5.f},
    };
    for (const Case& c : cases) {
        test_support::LogCapture capture;
        GameObject* o = scene.CreateUnderConstruction(c.field);
        auto* cam = o->AddComponent<Camera>();
        // The fields are filled in before FinishConstruction, since the error is expected by the
        // time that call returns; no tick follows.
        cam->fieldOfView = c.fieldOfView;
        cam->nearClipPlane = c.nearPlane;
        cam->farClipPlane = c.farPlane;
        scene.FinishConstruction(o);
        ASSERT_EQ(capture.Lines(spdlog::level::err).size(), 1u) << c.field;
        EXPECT_NE(capture.Lines(spdlog::level::err)[0].find(c.field), std::string::npos)
            << capture.Lines(spdlog::level::err)[0];
        // One product covers both matrices, because a NaN or infinity in either of them carries
        // into the result.
        const glm::mat4 m = cam->projectionMatrix() * cam->viewMatrix();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(m[i][j])) << c.field;
        // A ray built from a degenerate lens could have a zero or NaN direction, and neither has
        // length 1.
        const Ray r = cam->ScreenPointToRay({10.f, 10.f});
        EXPECT_NEAR(glm::length(r.direction), 1.f, 1e-5f) << c.field;
        scene.DestroyImmediate(o);
    }
}

// --- Blends ----------------------------------------------------------------------------------

class CameraBlendScene : public CameraScene {
protected:
    void SetUp() override {
        CameraScene::SetUp();
        cam = MakeCamera();
        from = Virtual("from", {0, 0, 0}, 10, 40.f);
        // This tick must come before `to` exists. Otherwise the first view ever taken would be
        // `to`, reached by a cut, and there would be nothing to blend from.
        scene.Tick(FRAME);  // settled on `from`
        // `to` outranks `from` but has not been seen by a tick yet, so a test can still set up
        // blends first; its own first tick then makes the switch.
        to = Virtual("to", {10, 0, 0}, 20, 80.f);
        to->transform()->SetEulerAngles({0, 90, 0});
    }
    Camera* cam = nullptr;
    VirtualCamera* from = nullptr;
    VirtualCamera* to = nullptr;
};

TEST_F(CameraBlendScene, ADefaultBlendIsHalfwayAtHalfTimeAndExactlyOnTargetAtItsEnd) {
    scene.Tick(FRAME);  // the switch is seen: the blend starts here, still on `from`
    EXPECT_TRUE(cam->blending());
    EXPECT_EQ(Eye(cam), glm::vec3(0, 0, 0));
    // Run rounds to whole frames, so half the duration need not hit the exact midpoint; hence the
    // wide tolerances around x = 5, 60 degrees of view and a 45 degree turn.
    Run(CameraBlend::DEFAULT_DURATION / 2);
    EXPECT_NEAR(Eye(cam).x, 5.f, 0.5f);
    EXPECT_NEAR(cam->fieldOfView, 60.f, 4.f);
    // `from` is not rotated, so the angle of the current rotation is the part of the 90 degree
    // turn covered so far.
    const float halfTurn = glm::degrees(glm::angle(cam->transform()->rotation()));
    EXPECT_NEAR(halfTurn, 45.f, 5.f);
    EXPECT_TRUE(cam->blending());

    Run(CameraBlend::DEFAULT_DURATION / 2);
    EXPECT_FALSE(cam->blending());
    // Exact comparisons are deliberate: a finished blend must land on the target's own values,
    // without interpolation residue.
    EXPECT_EQ(Eye(cam), glm::vec3(10, 0, 0));
    EXPECT_EQ(cam->fieldOfView, 80.f);
    EXPECT_EQ(cam->transform()->rotation(), to->transform()->rotation());
}

TEST_F(CameraBlendScene, EachBlendStyleHasItsOwnShapeAtAQuarterOfTheWay) {
    struct Case {
        CameraBlendStyle style;
        float share;  // of the way covered after a quarter of the time
    };
    // With t = 0.25 the shares are t for Linear, 3t² - 2t³ = 0.1875 - 0.03125 for EaseInOut, t²
    // for EaseIn and 1 - (1 - t)² = 1 - 0.5625 for EaseOut.
    const Case cases[] = {
        {CameraBlendStyle::Linear, 0.25f},
        {CameraBlendStyle::EaseInOut, 0.15625f},  // slow start
        {CameraBlendStyle::EaseIn, 0.0625f},
        {CameraBlendStyle::EaseOut, 0.4375f},
    };
    for (const Case& c : cases) {
        // Weight takes elapsed seconds, not a fraction, so one second of a four-second blend is
        // the quarter. Past the end, as at 9 seconds, it stays at 1.
        const CameraBlend blend{c.style, 4.f};
        EXPECT_NEAR(blend.Weight(1.f), c.share, 1e-5f) << EnumNames(c.style)[int(c.style)];
        EXPECT_EQ(blend.Weight(0.f), 0.f);
        EXPECT_EQ(blend.Weight(4.f), 1.f);
        EXPECT_EQ(blend.Weight(9.f), 1.f);
    }
    cam->defaultBlend = {CameraBlendStyle::EaseIn, 1.f};
    scene.Tick(FRAME);
    Run(0.5f);
    // EaseIn at half time covers 0.5² = 0.25 of the 10 units, where a linear blend would already
    // be at 5.
    EXPECT_NEAR(Eye(cam).x, 2.5f, 0.3f) << "the camera uses its own blend";
}

TEST_F(CameraBlendScene, ACutIsImmediate) {
    struct Case {
        const char* what;
        CameraBlend cameraBlend;
        bool overrideBlend;
        CameraBlend blendIn;
    };
    // Either condition alone makes a cut: zero seconds with any style, or style Cut even with a
    // duration of 2. Both are tried on the camera's blend and on the new camera's override.
    const Case cases[] = {
        {"camera blend of zero seconds", {CameraBlendStyle::EaseInOut, 0.f}, false, {}},
        {"camera blend style Cut", {CameraBlendStyle::Cut, 2.f}, false, {}},
        {"the new camera cuts in", {}, true, {CameraBlendStyle::Cut, 2.f}},
        {"the new camera's zero-second blend", {}, true, {CameraBlendStyle::Linear, 0.f}},
    };
    for (const Case& c : cases) {
        // Puts the view back on `from` without a blend, so the case starts from x = 0.
        cam->defaultBlend = {CameraBlendStyle::Cut, 0.f};
        to->overrideBlend = false;
        to->gameObject()->SetActive(false);
        // This tick lets the camera see `to` go off. Without it the later activation would not be
        // a change of holder after the first case.
        scene.Tick(FRAME);
        ASSERT_EQ(Eye(cam), glm::vec3(0, 0, 0));

        cam->defaultBlend = c.cameraBlend;
        to->overrideBlend = c.overrideBlend;
        to->blendIn = c.blendIn;
        to->gameObject()->SetActive(true);
        scene.Tick(FRAME);
        EXPECT_EQ(Eye(cam), glm::vec3(10, 0, 0)) << c.what;
        EXPECT_FALSE(cam->blending()) << c.what;
    }
}

TEST_F(CameraBlendScene, TheNewCamerasOwnBlendOverridesTheCameras) {
    to->overrideBlend = true;
    to->blendIn = {CameraBlendStyle::Linear, 1.f};
    scene.Tick(FRAME);
    Run(0.5f);
    // The blend is linear over 50 frames and 25 have run, so the tight tolerance holds; the same
    // settings on `to` apply without touching the camera's default blend.
    EXPECT_NEAR(Eye(cam).x, 5.f, 0.01f);
    Run(0.5f);
    EXPECT_EQ(Eye(cam), glm::vec3(10, 0, 0));
}

TEST_F(CameraBlendScene, BlendsRunOnScaledTimeUnlessAskedOtherwise) {
    cam->defaultBlend = {CameraBlendStyle::Linear, 1.f};
    // Ticks still pass 0.02 seconds, but scaled time stands still, so the blend starts and makes
    // no progress.
    scene.time().timeScale = 0.f;
    scene.Tick(FRAME);
    Run(0.5f);
    EXPECT_EQ(Eye(cam), glm::vec3(0, 0, 0)) << "paused game, paused blend";

    // The flag is changed in the middle of the blend and takes effect from here on. Reaching x = 5
    // after another half second also shows that the paused frames were not counted afterwards.
    cam->blendInUnscaledTime = true;
    Run(0.5f);
    EXPECT_NEAR(Eye(cam).x, 5.f, 0.01f);
}

TEST_F(CameraBlendScene, ABlendFollowsTheCameraItLeavesWhileThatOneMoves) {
    cam->defaultBlend = {CameraBlendStyle::Linear, 1.f};
    scene.Tick(FRAME);
    // The source moves after the blend has begun. A start pose frozen at the switch would give y =
    // 0 at half time; following the live source gives 8 * 0.5 = 4.
    from->transform()->localPosition = {0, 8, 0};
    Run(0.5f);
    EXPECT_NEAR(Eye(cam).y, 4.f, 0.01f) << "the source moved up by 8; half of it remains";
    EXPECT_NEAR(Eye(cam).x, 5.f, 0.01f);
}

TEST_F(CameraBlendScene, AOneFrameShotCutInThenBlendsBackFromWhereItWas) {
    cam->defaultBlend = {CameraBlendStyle::Linear, 1.f};
    to->overrideBlend = true;
    // The override governs entering `to`. Going back to `from`, which has no override, uses the
    // camera's linear blend.
    to->blendIn = {CameraBlendStyle::Cut, 0.f};
    scene.Tick(FRAME);
    ASSERT_EQ(Eye(cam), glm::vec3(10, 0, 0));
    // `to` is switched off before the way back begins, yet the blend still has to start from its
    // pose at x = 10.
    to->gameObject()->SetActive(false);
    scene.Tick(FRAME);
    EXPECT_EQ(cam->liveVirtualCamera(), from);
    EXPECT_TRUE(cam->blending());
    Run(0.5f);
    EXPECT_NEAR(Eye(cam).x, 5.f, 0.01f);
    Run(0.5f);
    EXPECT_EQ(Eye(cam), glm::vec3(0, 0, 0));
}

TEST_F(CameraBlendScene, LeavingACameraThatCutsOnExitIsACutOnlyOnTheWayOut) {
    cam->defaultBlend = {CameraBlendStyle::Linear, 1.f};
    to->cutOnExit = true;
    scene.Tick(FRAME);
    EXPECT_TRUE(cam->blending()) << "entering it still blends";
    // Lets the entry blend finish, so the cut that follows is measured from a settled view.
    Run(1.f);
    ASSERT_EQ(Eye(cam), glm::vec3(10, 0, 0));
    // `cutOnExit` is read from the camera being left and wins over the camera's one-second default
    // blend.
    to->gameObject()->SetActive(false);
    scene.Tick(FRAME);
    EXPECT_EQ(cam->liveVirtualCamera(), from);
    EXPECT_FALSE(cam->blending());
    EXPECT_EQ(Eye(cam), glm::vec3(0, 0, 0)) << "the view is given back at once";
}

TEST_F(CameraBlendScene, SwitchingMidBlendStartsTheNextBlendFromThePoseOnScreen) {
    cam->defaultBlend = {CameraBlendStyle::Linear, 1.f};
    scene.Tick(FRAME);
    Run(0.5f);
    ASSERT_NEAR(Eye(cam).x, 5.f, 0.01f);
    // The pose on screen is (5, 0, 0) here. Starting the new blend from `to` instead would jump
    // the view to (10, 0, 0).
    VirtualCamera* third = Virtual("third", {5, 10, 0}, 30);
    scene.Tick(FRAME);
    EXPECT_NEAR(glm::distance(Eye(cam), glm::vec3(5, 0, 0)), 0.f, 0.01f) << "no jump";
    Run(0.5f);
    // Halfway between the interrupted pose (5, 0, 0) and `third` at (5, 10, 0). The new blend runs
    // its own full second, whatever was left of the first.
    EXPECT_NEAR(glm::distance(Eye(cam), glm::vec3(5, 5, 0)), 0.f, 0.01f);
    Run(0.5f);
    EXPECT_EQ(Eye(cam), third->transform()->position());
}

// --- Lens maths ------------------------------------------------------------------------------

TEST_F(CameraScene, ARayThroughTheScreenCentrePointsAlongForwardAndPixelsRoundTrip) {
    // Beyond plain turns, the set includes negative and steep pitch and, in the last entry, roll,
    // which a conversion using only yaw and pitch would miss.
    const glm::vec3 angles[] = {{0, 0, 0}, {0, 90, 0}, {30, -45, 0}, {-60, 170, 20}};
    Camera* cam = MakeCamera();
    cam->transform()->localPosition = {1, 2, 3};
    const float w = float(Services::ScreenWidth()), h = float(Services::ScreenHeight());
    for (const glm::vec3& a : angles) {
        cam->transform()->SetEulerAngles(a);
        const glm::vec3 forward = cam->transform()->forward();
        const Ray centre = cam->ScreenPointToRay({w / 2, h / 2});
        EXPECT_NEAR(glm::dot(centre.direction, forward), 1.f, 1e-5f);
        // 0.3 is the near distance of a camera whose clip planes are left alone; a change of that
        // default has to be followed here.
        EXPECT_NEAR(glm::distance(centre.origin, glm::vec3(1, 2, 3) + forward * 0.3f), 0.f, 1e-4f)
            << "starts on the near plane";

        for (const glm::vec2 pixel : {glm::vec2(0, 0), glm::vec2(w, h), glm::vec2(100, 2000)}) {
            const Ray r = cam->ScreenPointToRay(pixel);
            // The distance 7 is arbitrary: a point anywhere along the ray ahead of the near plane
            // must project back to the pixel the ray came from.
            const glm::vec3 back = cam->WorldToScreenPoint(r.GetPoint(7.f));
            EXPECT_NEAR(back.x, pixel.x, 0.05f);
            EXPECT_NEAR(back.y, pixel.y, 0.05f);
            EXPECT_GT(back.z, 0.f);
        }
    }
}

// `fieldOfView` is the full vertical angle, so 50 degrees leaves 25 above forward. Screen y grows
// upwards: y = h is the top edge.
TEST_F(CameraScene, TheTopEdgeOfTheScreenIsHalfTheFieldOfViewAboveForward) {
    Camera* cam = MakeCamera();
    cam->fieldOfView = 50.f;
    const float w = float(Services::ScreenWidth()), h = float(Services::ScreenHeight());
    const Ray top = cam->ScreenPointToRay({w / 2, h});
    EXPECT_NEAR(glm::degrees(std::atan2(top.direction.y, top.direction.z)), 25.f, 1e-3f);
    const Ray right = cam->ScreenPointToRay({w, h / 2});
    // The horizontal extent follows from the aspect ratio: tan(25°) * 1248 / 2688 is about 0.2165,
    // so the right edge is only some 12 degrees off forward.
    EXPECT_NEAR(right.direction.x / right.direction.z, std::tan(glm::radians(25.f)) * w / h, 1e-4f);
    EXPECT_NEAR(Camera::aspect(), w / h, 1e-6f);
}

TEST_F(CameraScene, WorldToScreenPointPutsRightRightUpUpAndMeasuresDepth) {
    Camera* cam = MakeCamera();
    cam->transform()->SetEulerAngles({0, 90, 0});  // looks along world +X; its right is -Z
    const float w = float(Services::ScreenWidth()), h = float(Services::ScreenHeight());
    const glm::vec3 ahead = cam->WorldToScreenPoint({6, 0, 0});
    EXPECT_NEAR(ahead.x, w / 2, 1e-3f);
    EXPECT_NEAR(ahead.y, h / 2, 1e-3f);
    // The z result is the distance along forward in world units, not a normalised depth value.
    EXPECT_NEAR(ahead.z, 6.f, 1e-5f);
    const glm::vec3 right = cam->WorldToScreenPoint({6, 0, -1});
    EXPECT_GT(right.x, w / 2);
    EXPECT_NEAR(right.y, h / 2, 1e-3f);
    const glm::vec3 up = cam->WorldToScreenPoint({6, 1, 0});
    EXPECT_GT(up.y, h / 2);
    // A negative z is how callers can tell that a point lies behind the camera.
    EXPECT_LT(cam->WorldToScreenPoint({-6, 0, 0}).z, 0.f) << "behind the eye";
    // The matrices agree with the conversion: the point ahead lands at the clip-space centre
    // with a depth inside (-1, 1).
    const glm::vec4 clip = cam->projectionMatrix() * cam->viewMatrix() * glm::vec4(6, 0, 0, 1);
    // Clip coordinates need the divide by w before they can be compared with the centre or the
    // depth range.
    EXPECT_NEAR(clip.x / clip.w, 0.f, 1e-5f);
    EXPECT_GT(clip.z / clip.w, -1.f);
    EXPECT_LT(clip.z / clip.w, 1.f);
}

// --- Content ---------------------------------------------------------------------------------

TEST(CameraContent, ARigLoadedFromATemplateTakesItsFieldsAndReferences) {
    // Registration comes before loading, so that the "Camera" and "VirtualCamera" type names in
    // the JSON can be matched to components.
    RegisterCameraComponents();
    test_support::ScratchDir scratch{"camera"};
    const auto file = scratch.path() / "Resources" / "Rig.json";
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the database reads the file.
    std::ofstream(file) << R"({
      "name": "Rig",
      "components": [{"type": "Camera", "nearClipPlane": 0.5, "clearColor": "#102030",
                      "defaultBlend": {"style": "Linear", "duration": 0.5},
                      "blendInUnscaledTime": true}],
      "children": [
        {"name": "Player", "position": [0, 0, 4], "rotation": [0, 180, 0]},
        {"name": "Trainer", "position": [0, 1, 20]},
        {"name": "Shot", "components": [{"type": "VirtualCamera", "priority": 7,
            "follow": {"ref": "Player"}, "lookAt": {"ref": "Trainer"}, "lookAtOffset": [0, 2, 0],
            "followOffset": [0, 1, 2], "followFrame": "Target", "fieldOfView": 45,
            "overrideBlend": true, "blendIn": {"style": "Cut"}}]}]
    })";
    // Load is given just "Rig": the database looks below the root passed here, in Resources, and
    // supplies the extension.
    AssetDatabase db(scratch.path());
    Scene scene;
    // Instantiate gets neither a parent nor a scene, yet ticking `scene` has to drive the rig, so
    // the scene must be built before this line.
    auto* cam = Instantiate(db.Load<Camera>("Rig"), nullptr);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->nearClipPlane, 0.5f);
    EXPECT_EQ(cam->defaultBlend.style, CameraBlendStyle::Linear);
    EXPECT_TRUE(cam->blendInUnscaledTime);
    // The references and the shot take effect on the view in this tick. It is the first view
    // taken, so pose and lens are compared without waiting for a blend.
    scene.Tick(FRAME);
    auto* shot = cam->GetComponentInChildren<VirtualCamera>();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->priority, 7);
    EXPECT_EQ(cam->liveVirtualCamera(), shot);
    // The player faces -Z, so its "2 ahead" lies towards -Z.
    EXPECT_NEAR(glm::distance(cam->transform()->position(), glm::vec3(0, 1, 2)), 0.f, 1e-4f);
    // Aimed at the trainer's position raised by the offset: (0, 3, 20) from (0, 1, 2).
    EXPECT_NEAR(glm::dot(cam->transform()->forward(), glm::normalize(glm::vec3(0, 2, 18))), 1.f,
                1e-5f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45.f);
}

}  // namespace
