// AnimationPose: the body language behind the animator states. Our creatures have no skeletons,
// so each state is drawn as a whole-body motion (a bob, a lunge, a squash...) of the animated
// object and everything below it. This module owns the table from a state's name and clip time
// to that motion; it is pure maths, and the world renderer applies the result at draw time only,
// never writing it back to a transform (game code keeps reading the true placement).
#pragma once

#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

// A motion in the animated object's own frame (+Z forward, +Y up, pivot at its origin, which
// for our creatures is their feet). Offsets are in the object's local units.
struct AnimationPose {
    glm::vec3 offset{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};

    bool IsIdentity() const;
    // Offset, then rotation, then scale, about the pivot.
    glm::mat4 Matrix() const;

    // The pose of `state` at `normalizedTime` (as Animator reports it: loops count in the whole
    // part, a finished one-shot keeps growing past 1), `secondsInState` being the clip seconds
    // played since the state was entered (eases the pose in). An unknown state stands still.
    static AnimationPose For(std::string_view state, float normalizedTime, float secondsInState);
};

}  // namespace engine
