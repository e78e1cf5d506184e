// PartMotion: a part of a body that moves on its own while the body plays its states: a tail
// that wags, wings that flap, ears that twitch, a head that nods, a belly that breathes, a jaw
// that lunges on the attack. Our creatures have no skeletons: a part is an object below the
// animated body, and its motion turns or moves it about its own origin (put the origin at the
// joint: a tail's root, a wing's shoulder), carrying its children along. Like the body's
// poses it is applied at draw time only and never written to a transform.
//
// The motion cycles `frequency` times a second of game time; `idle`, `walk` and `attack` scale
// its amplitude in the body's Idle, Walk and Attack states (every other state counts as idle,
// and Death holds still). A Lunge moves only during an attack, once per strike. Two mirrored
// parts take opposite amplitudes or phases half a cycle apart.
#pragma once

#include <array>
#include <string_view>

#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class Motion {
    Bob,    // up and down along the part's Y, `amplitude` units
    Nod,    // about the part's X (pitch), `amplitude` degrees
    Wag,    // about the part's Y (yaw), `amplitude` degrees
    Flap,   // about the part's Z (roll), `amplitude` degrees
    Spin,   // whole turns about the part's Y, `frequency` turns a second
    Pulse,  // grows and shrinks by `amplitude` of its size (0.1: 10 %)
    Lunge,  // forward along the part's Z by `amplitude` units, at each attack's strike
};
constexpr std::array<std::string_view, 7> EnumNames(Motion) {
    return {"Bob", "Nod", "Wag", "Flap", "Spin", "Pulse", "Lunge"};
}

class PartMotion : public Component {
public:
    Motion motion = Motion::Bob;
    float amplitude = 0.05f;
    float frequency = 1.f;  // cycles a second
    float phase = 0.f;      // share of a cycle, 0 to 1
    float idle = 1.f;
    float walk = 1.5f;
    float attack = 2.f;

    void Fields(FieldVisitor& v) override;
    // Reports values out of range (a negative frequency, a phase outside 0 to 1).
    void Awake() override;

    // The part's motion at `seconds` of game time while its body is in `state`, at
    // `normalizedTime` of that state's clip; about the part's origin, in its own axes.
    glm::mat4 Matrix(std::string_view state, float normalizedTime, double seconds) const;
};

}  // namespace engine
