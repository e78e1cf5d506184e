// Finger: what scripted and automatic play need to act as a finger would: where a button is on
// the screen, where the held item's aim goes now, and the drag that brings it onto a point.
//
// The aim is read from what the game does with the held item, not from an assumed pose: an empty
// cube's laser runs along the cube's own up axis, from the cube (however the hand holds it); a
// thrown item leaves along the character's forward and up axes, its push up holding the arc near
// the character's forward line from the hand over the monsters' distance. A drag turns the whole
// character (the pan turns it by Player::DEGREES_PER_PIXEL on a screen 2688 pixels high), which
// carries the hand and whatever it holds: a drag of (dx, dy) pixels moves the aim's heading and
// elevation by about as many degrees times the degrees per pixel, and the aim is looked at again
// each frame, so a hand turned any way still converges.
#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace app {

// The centre of an object's collider, else its origin.
glm::vec3 AimPoint(const engine::GameObject& target);
// Degrees the character turns per pixel of drag on the current screen.
float DegreesPerPixel();
// The screen point of a button's centre; none when it has no screen rectangle.
std::optional<glm::vec2> ButtonCentre(const engine::Button& button);

// Where an aim goes: from `origin` along `direction` (a unit vector).
struct AimLine {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};
};
// Heading (degrees, clockwise from +z seen from above) and elevation (degrees, up positive) of
// a direction.
glm::vec2 Bearing(const glm::vec3& direction);
// The drag (pixels) that moves `aim` onto `point`, off by `error` degrees (heading, elevation).
glm::vec2 DragOnto(const AimLine& aim, const glm::vec3& point, glm::vec2 error, float perPixel);

// The aim of the item in the character's hand towards `point`: the laser of an empty cube of an
// empty slot, else the throw. None without a character.
std::optional<AimLine> HeldAim(const glm::vec3& point);
// The drag that brings the held item's aim onto `point`; none without a character.
std::optional<glm::vec2> DragToward(const glm::vec3& point, glm::vec2 error = glm::vec2(0.f));

}  // namespace app
