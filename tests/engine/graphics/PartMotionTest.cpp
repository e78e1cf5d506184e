// A part's motion: the cycle's shape for each kind, scaled by the body's state, still in death,
// and a lunge only on the attack.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/graphics/PartMotion.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Checks the matrix a part's motion gives for a body state, a strike position and a time. Split
// takes the matrix apart into comparable values, and Part builds a motion of one cycle per second
// with idle, walk and attack scales of 1, 1.5 and 2, so expected numbers can be worked out by
// hand. The range test goes through a scene instead, because the values are checked as
// construction finishes.
struct Decomposed {
    glm::vec3 offset, scale, euler;  // euler in degrees
};
// Skew and perspective are dropped. glm takes the yaw from an arcsine, so only -90 to 90 degrees
// can be read back.
Decomposed Split(const glm::mat4& m) {
    glm::vec3 scale, offset, skew;
    glm::quat rotation;
    glm::vec4 perspective;
    glm::decompose(m, scale, rotation, offset, skew, perspective);
    return {offset, scale, glm::degrees(glm::eulerAngles(rotation))};
}

std::unique_ptr<PartMotion> Part(Motion motion, float amplitude, float phase = 0.f) {
    auto p = std::make_unique<PartMotion>();
    p->motion = motion;
    p->amplitude = amplitude;
    p->frequency = 1.f;
    p->phase = phase;
    p->idle = 1.f;
    p->walk = 1.5f;
    p->attack = 2.f;
    return p;
}

TEST(PartMotion, EachKindPeaksAQuarterCycleInScaledByTheBodysState) {
    struct Case {
        Motion motion;
        const char* state;
        float amplitude;
        glm::vec3 offset, euler, scale;
    };
    // At t = 0.25 the sine is at its peak, so Bob walking gives 0.1 * 1.5 = 0.15 and Flap walking
    // -20 * 1.5 = -30. "Hit" moves like idle, and Spin makes its quarter turn even with an
    // amplitude of 0.
    const Case cases[] = {
        {Motion::Bob, "Idle", 0.1f, {0, 0.1f, 0}, {0, 0, 0}, {1, 1, 1}},
        {Motion::Bob, "Walk", 0.1f, {0, 0.15f, 0}, {0, 0, 0}, {1, 1, 1}},
        {Motion::Bob, "Hit", 0.1f, {0, 0.1f, 0}, {0, 0, 0}, {1, 1, 1}},
        {Motion::Nod, "Idle", 10.f, {0, 0, 0}, {10, 0, 0}, {1, 1, 1}},
        {Motion::Wag, "Attack", 10.f, {0, 0, 0}, {0, 20, 0}, {1, 1, 1}},
        {Motion::Flap, "Walk", -20.f, {0, 0, 0}, {0, 0, -30}, {1, 1, 1}},
        {Motion::Pulse, "Idle", 0.1f, {0, 0, 0}, {0, 0, 0}, {1.1f, 1.1f, 1.1f}},
        {Motion::Spin, "Idle", 0.f, {0, 0, 0}, {0, 90, 0}, {1, 1, 1}},
        {Motion::Bob, "Death", 0.1f, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {Motion::Lunge, "Idle", 0.4f, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumNames(c.motion)[static_cast<int>(c.motion)]) + " " + c.state);
        const Decomposed d = Split(Part(c.motion, c.amplitude)->Matrix(c.state, 0.3f, 0.25));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(d.offset[i], c.offset[i], 1e-4f);
            EXPECT_NEAR(d.euler[i], c.euler[i], 0.05f);
            EXPECT_NEAR(d.scale[i], c.scale[i], 1e-4f);
        }
    }
}

TEST(PartMotion, PhaseShiftsTheCycleSoMirroredPartsMoveOpposite) {
    const auto left = Part(Motion::Flap, 20.f);
    const auto right = Part(Motion::Flap, 20.f, 0.5f);
    // Half a cycle apart the sine changes sign: at t = 0.1 the left part is at about 11.76 degrees
    // and the right at -11.76.
    for (double t : {0.1, 0.25, 0.6}) {
        const float a = Split(left->Matrix("Idle", 0.f, t)).euler.z;
        const float b = Split(right->Matrix("Idle", 0.f, t)).euler.z;
        EXPECT_NEAR(a, -b, 1e-3f) << t;
    }
}

TEST(PartMotion, ALungeGoesOutAndBackOncePerStrike) {
    const auto jaw = Part(Motion::Lunge, 0.4f);
    // Time stays at 3.0, so only the second argument drives the lunge, and only its fraction
    // counts. The peak is the plain amplitude, without the attack scale of 2.
    EXPECT_NEAR(Split(jaw->Matrix("Attack", 0.f, 3.0)).offset.z, 0.f, 1e-4f);
    const float mid = Split(jaw->Matrix("Attack", 0.574f, 3.0)).offset.z;
    EXPECT_GT(mid, 0.399f) << "furthest a little past the middle, where the blow lands";
    EXPECT_LE(mid, 0.4f + 1e-4f);
    EXPECT_NEAR(Split(jaw->Matrix("Attack", 0.999f, 3.0)).offset.z, 0.f, 1e-2f);
    EXPECT_NEAR(Split(jaw->Matrix("Attack", 1.574f, 3.0)).offset.z, mid, 1e-4f) << "each strike";
    EXPECT_NEAR(Split(jaw->Matrix("Walk", 0.55f, 3.0)).offset.z, 0.f, 1e-4f);
}

TEST(PartMotion, ValuesOutOfRangeAreReportedAndReplaced) {
    test_support::LogCapture log;
    Scene scene;
    GameObject* o = scene.CreateUnderConstruction("Tail");
    auto* part = o->AddComponent<PartMotion>();
    // Replaced by fixed values, not wrapped or clamped: a phase of 1.5 becomes 0, not 0.5.
    part->frequency = -2.f;
    part->phase = 1.5f;
    scene.FinishConstruction(o);
    EXPECT_EQ(log.Count(spdlog::level::err, "Tail: PartMotion frequency"), 1);
    EXPECT_EQ(log.Count(spdlog::level::err, "Tail: PartMotion phase"), 1);
    EXPECT_EQ(part->frequency, 1.f);
    EXPECT_EQ(part->phase, 0.f);
}

}  // namespace
