#include "engine/render/AnimationPose.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

constexpr float PI = 3.14159265358979f;

float Clamp01(float t) {
    return std::clamp(t, 0.f, 1.f);
}
float Ease(float t) {
    t = Clamp01(t);
    return t * t * (3.f - 2.f * t);
}
// 0 at both ends, 1 in the middle.
float Bump(float t) {
    return std::sin(PI * Clamp01(t));
}
float Fraction(float t) {
    return t - std::floor(t);
}

glm::quat Euler(float pitchDegrees, float yawDegrees, float rollDegrees) {
    return glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(pitchDegrees), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(rollDegrees), glm::vec3(0, 0, 1));
}

// A two-channel curve through keys, eased between them; held flat past either end.
struct Key {
    float t, a, b;
};
std::pair<float, float> Sample(std::span<const Key> keys, float t) {
    if (t <= keys.front().t) return {keys.front().a, keys.front().b};
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].t) continue;
        const Key& k0 = keys[i - 1];
        const Key& k1 = keys[i];
        const float e = Ease((t - k0.t) / (k1.t - k0.t));
        return {k0.a + (k1.a - k0.a) * e, k0.b + (k1.b - k0.b) * e};
    }
    return {keys.back().a, keys.back().b};
}

// Forward offset and pitch (degrees) of a monster's attack: a short wind-up, the strike (the
// blow lands a little past the middle of the clip), then back.
constexpr std::array<Key, 4> ATTACK = {
    {{0.f, 0.f, 0.f}, {0.3f, -0.12f, -6.f}, {0.55f, 0.55f, 14.f}, {1.f, 0.f, 0.f}}};
// Pitch (degrees) and forward offset of the trainer's throw: the arm goes back, then the whole
// body swings through as the cube leaves.
constexpr std::array<Key, 4> THROW = {
    {{0.f, 0.f, 0.f}, {0.2f, -14.f, -0.05f}, {0.45f, 22.f, 0.12f}, {1.f, 0.f, 0.f}}};

// An enemy trainer's intro poses and reactions are one-shots that must end where Idle starts,
// so each fades its motion in and out over its clip's first and last fifth.
float Envelope(float n) {
    const float u = Clamp01(n);
    return Ease(u / 0.2f) * Ease((1.f - u) / 0.2f);
}

// Pitch (degrees) and drop of a bow while the free hand tips the cap: down, a held beat, and a
// little proud lift on the way back up.
constexpr std::array<Key, 5> BOW = {{{0.f, 0.f, 0.f},
                                     {0.3f, 26.f, -0.05f},
                                     {0.6f, 26.f, -0.05f},
                                     {0.85f, -4.f, 0.f},
                                     {1.f, 0.f, 0.f}}};
// Pitch (degrees) and forward offset of the trainer's long-armed throw: a slower wind-up than the
// player's, the swing through as the cubes leave the hand (0.8 s into the 1 s clip), then back.
constexpr std::array<Key, 4> INVOKE_SWING = {
    {{0.f, 0.f, 0.f}, {0.45f, -10.f, -0.08f}, {0.72f, 14.f, 0.14f}, {1.f, 0.f, 0.f}}};
// Yaw (degrees) of the same throw, the shoulders turning away and back; the second channel is
// the rise onto the toes at the release.
constexpr std::array<Key, 4> INVOKE_TWIST = {
    {{0.f, 0.f, 0.f}, {0.45f, -24.f, 0.f}, {0.72f, 12.f, 0.06f}, {1.f, 0.f, 0.f}}};

AnimationPose Idle(float n) {
    const float breath = std::sin(2.f * PI * Fraction(n));
    AnimationPose p;
    p.scale = {1.f - 0.012f * breath, 1.f + 0.025f * breath, 1.f - 0.012f * breath};
    return p;
}

AnimationPose Walk(float n, float seconds) {
    // One clip is a stride: two steps, so two bounces and one sway from side to side; the
    // forward lean comes in gently so starting to walk does not jerk.
    const float phase = 2.f * PI * Fraction(n);
    AnimationPose p;
    p.offset.y = 0.09f * std::abs(std::sin(phase));
    p.rotation = Euler(4.f * Ease(seconds / 0.15f), 0.f, 5.f * std::sin(phase));
    return p;
}

AnimationPose Attack(float n) {
    const auto [forward, pitch] = Sample(ATTACK, Clamp01(n));
    AnimationPose p;
    p.offset.z = forward;
    p.rotation = Euler(pitch, 0.f, 0.f);
    return p;
}

AnimationPose Hit(float seconds) {
    // Squash, then stretch, dying out, whatever the clip's length.
    const float u = Clamp01(seconds / 0.35f);
    const float s = 0.28f * std::sin(2.f * PI * u) * (1.f - u);
    AnimationPose p;
    p.offset.z = -0.1f * Bump(u);
    p.scale = {1.f + 0.5f * s, 1.f - s, 1.f + 0.5f * s};
    return p;
}

AnimationPose Death(float n) {
    const float e = Ease(n);
    AnimationPose p;
    p.offset.y = -0.4f * e;
    p.rotation = Euler(0.f, 0.f, 20.f * e);
    p.scale = glm::vec3(1.f - e);
    return p;
}

AnimationPose Aim(float seconds) {
    AnimationPose p;
    p.rotation = Euler(-8.f * Ease(seconds / 0.25f), 0.f, 0.f);
    return p;
}

AnimationPose Throw(float n) {
    const auto [pitch, forward] = Sample(THROW, Clamp01(n));
    AnimationPose p;
    p.offset.z = forward;
    p.rotation = Euler(pitch, 0.f, 0.f);
    return p;
}

AnimationPose Capture(float seconds) {
    // Holding the cube against a struggling monster: a steady lean with a fast tremble.
    const float e = Ease(seconds / 0.3f);
    AnimationPose p;
    p.offset.x = 0.02f * e * std::sin(2.f * PI * 12.f * seconds);
    p.rotation = Euler(10.f * e, 0.f, 1.2f * e * std::sin(2.f * PI * 9.f * seconds));
    return p;
}

AnimationPose Change(float n) {
    const float u = Clamp01(n);
    AnimationPose p;
    p.offset.y = 0.45f * Bump(u);
    p.rotation = Euler(0.f, 360.f * Ease(u), 0.f);
    return p;
}

AnimationPose Lose(float seconds) {
    const float e = Ease(seconds / 0.8f);
    AnimationPose p;
    p.offset.y = -0.12f * e;
    p.rotation = Euler(28.f * e, 0.f, 0.f);
    p.scale = {1.f + 0.04f * e, 1.f - 0.12f * e, 1.f + 0.04f * e};
    return p;
}

AnimationPose StartCap(float n) {
    const auto [pitch, drop] = Sample(BOW, Clamp01(n));
    AnimationPose p;
    p.offset = {0.f, drop, 1.2f * drop};
    p.rotation = Euler(pitch, 0.f, 0.f);
    return p;
}

AnimationPose StartShy(float n) {
    // Shrinks into itself, turned a little away, swaying from foot to foot twice.
    const float e = Envelope(n);
    const float sway = std::sin(2.f * PI * 2.f * Clamp01(n));
    AnimationPose p;
    p.offset.x = 0.05f * e * sway;
    p.rotation = Euler(8.f * e, -18.f * e, 6.f * e * sway);
    p.scale = {1.f - 0.05f * e, 1.f - 0.12f * e, 1.f - 0.05f * e};
    return p;
}

AnimationPose StartLaugh(float n) {
    // Head thrown back, six little hops of laughter, squashing on every landing.
    const float e = Envelope(n);
    const float hop = std::abs(std::sin(PI * 6.f * Clamp01(n)));
    AnimationPose p;
    p.offset.y = 0.1f * e * hop;
    p.rotation = Euler(-12.f * e, 0.f, 3.f * e * std::sin(PI * 3.f * Clamp01(n)));
    const float squash = 0.05f * e * (1.f - hop);
    p.scale = {1.f + 0.5f * squash, 1.f - squash, 1.f + 0.5f * squash};
    return p;
}

AnimationPose StartCool(float n) {
    // Leans back, weight on one hip, and sways slowly as if arms were crossed, chin up.
    const float e = Envelope(n);
    const float sway = std::sin(2.f * PI * Clamp01(n));
    AnimationPose p;
    p.offset.x = 0.04f * e * sway;
    p.rotation = Euler(-11.f * e, 10.f * e * sway, -5.f * e);
    return p;
}

AnimationPose Invoke(float n) {
    const float u = Clamp01(n);
    const auto [pitch, forward] = Sample(INVOKE_SWING, u);
    const auto [yaw, rise] = Sample(INVOKE_TWIST, u);
    AnimationPose p;
    p.offset = {0.f, rise, forward};
    p.rotation = Euler(pitch, yaw, 0.f);
    return p;
}

AnimationPose Angry(float n) {
    // Leaning in and stomping four times, shaking with rage between the stomps.
    const float u = Clamp01(n);
    const float e = Envelope(u);
    const float stomp = std::abs(std::sin(PI * 4.f * u));
    AnimationPose p;
    p.offset.y = 0.07f * e * stomp;
    p.rotation = Euler(9.f * e, 0.f, 4.f * e * std::sin(2.f * PI * 9.f * u));
    const float squash = 0.06f * e * (1.f - stomp);
    p.scale = {1.f + 0.5f * squash, 1.f - squash, 1.f + 0.5f * squash};
    return p;
}

AnimationPose Defeated(float seconds) {
    // Slumps forward, head hanging and knees giving a little, and stays so.
    const float e = Ease(seconds / 1.f);
    AnimationPose p;
    p.offset = {0.f, -0.06f * e, -0.05f * e};
    p.rotation = Euler(15.f * e, 0.f, -4.f * e);
    p.scale = {1.f + 0.03f * e, 1.f - 0.1f * e, 1.f + 0.03f * e};
    return p;
}

AnimationPose Trading(float n) {
    // Leans in over the counter and shakes on the deal: three pumps of a handshake, the body
    // nodding with each, then straightens up for Idle.
    const float u = Clamp01(n);
    const float e = Envelope(u);
    const float pump = 0.5f - 0.5f * std::cos(2.f * PI * 3.f * u);
    AnimationPose p;
    p.offset = {0.f, -0.03f * e * pump, 0.1f * e};
    p.rotation = Euler(e * (6.f + 8.f * pump), 8.f * e, 0.f);
    return p;
}

AnimationPose Bye(float n, float seconds) {
    // A wave goodbye that goes on until the trader vanishes: the body rocks from side to side
    // twice a clip, leaning back a little, with a small lift on each swing. It eases in, and since
    // it follows the clip's phase a looping clip waves on without a seam.
    const float e = Ease(seconds / 0.3f);
    const float phase = 2.f * PI * 2.f * Fraction(n);
    AnimationPose p;
    p.offset = {0.03f * e * std::sin(phase), 0.04f * e * std::abs(std::sin(phase)), 0.f};
    p.rotation = Euler(-5.f * e, 0.f, 12.f * e * std::sin(phase));
    return p;
}

AnimationPose EggIdle(float n) {
    // Something stirs inside: the egg rocks on its round bottom, one way then the other, with a
    // second smaller rock between, so it never looks like a pendulum.
    const float phase = 2.f * PI * Fraction(n);
    AnimationPose p;
    p.rotation = Euler(2.f * std::sin(2.f * phase), 0.f, 6.f * std::sin(phase));
    return p;
}

AnimationPose EggOpen(float n) {
    // The shake grows in strength and speed over the whole clip (from about 3 rocks a second
    // to 10 on the 1.2 s clip) and the egg swells as it nears the burst. The clip ends on the
    // burst: the pieces fly off as the egg's children, so by then the pose must be back at rest,
    // and it eases there over the last hundredths rather than jumping.
    const float u = Clamp01(n);
    const float strength = u * u * Ease((1.f - u) / 0.06f);
    const float phase = 2.f * PI * (3.5f * u + 4.5f * u * u);
    AnimationPose p;
    p.offset.y = 0.06f * strength * std::abs(std::sin(2.f * phase));
    p.rotation =
        Euler(4.f * strength * std::sin(1.3f * phase), 0.f, 16.f * strength * std::sin(phase));
    const float swell = 0.1f * Ease((u - 0.6f) / 0.35f) * Ease((1.f - u) / 0.06f);
    p.scale = {1.f + swell, 1.f + 0.6f * swell, 1.f + swell};
    return p;
}

}  // namespace

bool AnimationPose::IsIdentity() const {
    return offset == glm::vec3(0.f) && scale == glm::vec3(1.f) &&
           rotation == glm::quat(1.f, 0.f, 0.f, 0.f);
}

glm::mat4 AnimationPose::Matrix() const {
    return glm::translate(glm::mat4(1.f), offset) * glm::mat4_cast(rotation) *
           glm::scale(glm::mat4(1.f), scale);
}

AnimationPose AnimationPose::For(std::string_view state, float n, float seconds) {
    if (!std::isfinite(n) || !std::isfinite(seconds)) return {};
    if (state == "Idle") return Idle(n);
    if (state == "Walk") return Walk(n, seconds);
    if (state == "Attack") return Attack(n);
    if (state == "Hit") return Hit(seconds);
    if (state == "Death") return Death(n);
    if (state == "Aim") return Aim(seconds);
    if (state == "Throw") return Throw(n);
    if (state == "Capture") return Capture(seconds);
    if (state == "Change") return Change(n);
    if (state == "Lose") return Lose(seconds);
    if (state == "StartCap") return StartCap(n);
    if (state == "StartShy") return StartShy(n);
    if (state == "StartLaugh") return StartLaugh(n);
    if (state == "StartCool") return StartCool(n);
    if (state == "Invoke") return Invoke(n);
    if (state == "Angry") return Angry(n);
    if (state == "Defeated") return Defeated(seconds);
    if (state == "Trading") return Trading(n);
    if (state == "Bye") return Bye(n, seconds);
    if (state == "EggIdle") return EggIdle(n);
    if (state == "EggOpen") return EggOpen(n);
    return {};
}

}  // namespace engine
