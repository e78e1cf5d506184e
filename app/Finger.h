// Finger: what scripted and automatic play need to act as a finger would: where a button is on
// the screen, where a ray from the character should meet an object, and how far a drag turns
// the character (the pan turns it by Player::DEGREES_PER_PIXEL on a screen 2688 pixels high).
#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace app {

// Degrees from `from` to `to` the short way round, in (-180, 180].
float Turn(float from, float to);
// The centre of an object's collider, else its origin.
glm::vec3 AimPoint(const engine::GameObject& target);
// Degrees the character turns per pixel of drag on the current screen.
float DegreesPerPixel();
// The screen point of a button's centre; none when it has no screen rectangle.
std::optional<glm::vec2> ButtonCentre(const engine::Button& button);
// The yaw and pitch (degrees) the character needs to aim at `point`, and the drag (pixels) that
// turns it there from where it faces now: with the empty cube's laser on, so that the laser's
// line runs through the point; otherwise facing it from the hand, for a throw.
struct AimTurn {
    float yaw = 0.f, pitch = 0.f;
    glm::vec2 drag{0.f};
};
std::optional<AimTurn> TurnToward(const glm::vec3& point);

}  // namespace app
