/*
 * Turns a body's state and the time into a matrix that moves one part, keeping nothing between
 * calls. Lunge follows the clip's time, Spin turns steadily, and the rest ride a sine of game time
 * scaled per state. Awake replaces a bad frequency or phase, as Matrix does not check them.
 */
#include "engine/graphics/PartMotion.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

constexpr double TAU = 6.283185307179586;

}  // namespace

void PartMotion::Fields(FieldVisitor& v) {
    v("motion", motion);
    v("amplitude", amplitude);
    v("frequency", frequency, Between(0, 1000));
    v("phase", phase, Between(0, 1));
    v("idle", idle);
    v("walk", walk);
    v("attack", attack);
}

void PartMotion::Awake() {
    const std::string& where = gameObject()->name;
    // Infinity passes the first test but would turn the sine into NaN.
    if (!(frequency >= 0.f) || !std::isfinite(frequency)) {
        spdlog::error("{}: PartMotion frequency {} must be 0 or more; 1 is used", where, frequency);
        frequency = 1.f;
    }
    if (!(phase >= 0.f && phase <= 1.f)) {
        spdlog::error("{}: PartMotion phase {} must be from 0 to 1; 0 is used", where, phase);
        phase = 0.f;
    }
}

glm::mat4 PartMotion::Matrix(std::string_view state, float normalizedTime, double seconds) const {
    if (state == "Death") return glm::mat4(1.f);
    const float scale = state == "Walk" ? walk : state == "Attack" ? attack : idle;
    const glm::mat4 one(1.f);
    if (motion == Motion::Lunge) {
        if (state != "Attack") return one;
        // Out and back once per strike, furthest a little past the middle of the clip.
        const float t = std::clamp(normalizedTime - std::floor(normalizedTime), 0.f, 1.f);
        // The power delays the peak: it reaches 0.5 at t of about 0.57, and reach is 0 at both
        // ends.
        const float reach = std::sin(3.14159265f * std::pow(t, 1.25f));
        return glm::translate(one, glm::vec3(0.f, 0.f, amplitude * reach));
    }
    const double cycle = seconds * frequency + phase;
    if (motion == Motion::Spin) {
        // Whole turns are dropped while still in double, so the float angle stays precise however
        // long the game runs. Only the sign of scale counts here.
        const float turn = static_cast<float>(TAU * (cycle - std::floor(cycle)));
        return glm::rotate(one, turn * (scale >= 0.f ? 1.f : -1.f), glm::vec3(0, 1, 0));
    }
    // A Wag of amplitude 20 with walk 1.5, a quarter into its cycle, gives 30 degrees.
    const float wave = static_cast<float>(std::sin(TAU * cycle)) * amplitude * scale;
    switch (motion) {
        case Motion::Bob: return glm::translate(one, glm::vec3(0.f, wave, 0.f));
        case Motion::Nod: return glm::rotate(one, glm::radians(wave), glm::vec3(1, 0, 0));
        case Motion::Wag: return glm::rotate(one, glm::radians(wave), glm::vec3(0, 1, 0));
        case Motion::Flap: return glm::rotate(one, glm::radians(wave), glm::vec3(0, 0, 1));
        // The floor of 0 keeps a deep pulse from mirroring the part: amplitude 0.6 with attack 2
        // would reach -0.2.
        case Motion::Pulse: return glm::scale(one, glm::vec3(std::max(0.f, 1.f + wave)));
        default: return one;
    }
}

}  // namespace engine
