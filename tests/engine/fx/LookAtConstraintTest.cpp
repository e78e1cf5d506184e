// Look-at constraints: the object keeps facing its first live, weighted source, also while the
// source moves during the frame.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/fx/LookAtConstraint.h"

using namespace engine;

namespace {

// Moves its object around a circle in Update, before any LateUpdate of the frame.
class Orbit : public Component {
public:
    float radius = 5.f;
    float height = 2.f;
    void Update() override {
        // The scaled time serves as the angle in radians, so a tick of 0.1 s moves the object 0.1
        // rad, or 0.5 units at radius 5.
        const float a = static_cast<float>(time().time);
        transform()->SetPosition({radius * std::cos(a), height, radius * std::sin(a)});
    }
};

class LookAt : public ::testing::Test {
protected:
    Transform* Point(const char* name, glm::vec3 at) {
        GameObject* o = scene.CreateGameObject(name);
        o->transform()->SetPosition(at);
        return o->transform();
    }
    // Angle in degrees between the watcher's forward and the direction to `target`.
    float Error(const glm::vec3& target) const {
        // The target must not lie at the watcher's own position: a zero vector cannot be
        // normalized.
        const glm::vec3 to = glm::normalize(target - watcher->transform()->position());
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos
        // returns NaN and the comparisons in the tests would fail. Facing the target gives 0
        // degrees, facing away 180.
        const float c = glm::clamp(glm::dot(watcher->transform()->forward(), to), -1.f, 1.f);
        return glm::degrees(std::acos(c));
    }

    Scene scene;
    // Members are initialized in the order they are declared, and each of these uses one above it:
    // the scene creates the holder, the holder parents the watcher, the watcher carries the
    // constraint. Keep this order.
    GameObject* holder = scene.CreateGameObject("holder");
    GameObject* watcher = scene.CreateGameObject("watcher", holder->transform());
    LookAtConstraint* constraint = watcher->AddComponent<LookAtConstraint>();
};

TEST_F(LookAt, KeepsFacingASourceThatMovesDuringTheFrame) {
    holder->transform()->SetEulerAngles({0, 30, 0});  // a turned parent changes nothing
    // Moves the watcher off the world origin, so a direction worked out from its local position
    // would miss the source.
    holder->transform()->SetPosition({1, 0, -1});
    Transform* player = Point("player", {});
    player->gameObject()->AddComponent<Orbit>();
    constraint->AddSource(player);
    for (int frame = 0; frame < 40; ++frame) {
        scene.Tick(0.1f);
        // A constraint that used the source's position from the frame before would be about 0.5
        // units behind at a distance of some 5, an error of several degrees. The limit of 0.1
        // therefore shows that it turns after Orbit has moved.
        ASSERT_LT(Error(player->position()), 0.1f) << "frame " << frame;
    }
}

TEST_F(LookAt, FollowsTheFirstLiveSourceWithNonZeroWeight) {
    Transform* ignored = Point("ignored", {10, 0, 0});
    Transform* gone = Point("gone", {0, 10, 1});
    Transform* followed = Point("followed", {0, 0, -10});
    Transform* later = Point("later", {-10, 0, 0});
    constraint->AddSource(ignored, 0.f);
    constraint->AddSource(gone, 1.f);
    // Half the weight of the source after it, yet this one must win: order decides, and a weight
    // only has to be non-zero. The four points lie in different directions, so following the wrong
    // one would show in the angle as well.
    constraint->AddSource(followed, 0.5f);
    constraint->AddSource(later, 1.f);
    // Destroyed after it was added, so the constraint has to notice a source that died while in
    // its list.
    scene.DestroyImmediate(gone->gameObject());
    scene.Tick(0.1f);
    EXPECT_EQ(constraint->activeSource(), followed);
    EXPECT_LT(Error(followed->position()), 0.1f);
}

TEST_F(LookAt, AnInactiveConstraintLeavesTheRotationAlone) {
    constraint->AddSource(Point("target", {10, 0, 0}));
    constraint->constraintActive = false;
    // A yaw of 90 would face the target on +X, so a constraint that still worked would change the
    // 45.
    watcher->transform()->SetEulerAngles({0, 45, 0});
    scene.Tick(0.1f);
    EXPECT_NEAR(watcher->transform()->eulerAngles().y, 45, 1e-3);
}

TEST_F(LookAt, TheRotationOffsetTurnsTheFacedDirection) {
    const glm::vec3 target(0, 0, 10);
    constraint->AddSource(Point("target", target));
    // Without the offset the watcher would face the target with an error near 0; half a turn about
    // Y takes it to 180.
    constraint->rotationOffset = {0, 180, 0};
    scene.Tick(0.1f);
    EXPECT_NEAR(Error(target), 180, 0.1) << "the back faces the source";
}

TEST_F(LookAt, WithoutSourcesNothingMoves) {
    watcher->transform()->SetEulerAngles({10, 20, 0});
    const glm::quat before = watcher->transform()->rotation();
    scene.Tick(0.1f);
    // The dot product of two equal unit quaternions is 1. A turn of 10 degrees would already lower
    // it to cos 5°, about 0.996, far outside the tolerance.
    EXPECT_NEAR(glm::dot(before, watcher->transform()->rotation()), 1, 1e-5);
}

}  // namespace
