// ParticleSystem: an emitter of short-lived particles for effects (hits, smoke, captures). It
// owns its playback clock (time within the current cycle, emitting, bursts already fired) and
// its live particles, in world space, for a renderer to draw.
//
// The clock always runs (scaled time, in Update), so isEmitting / isPlaying and the end of a
// one-shot are right whether or not the effect is on screen. Particles themselves are only
// simulated while a renderer says it draws the system: it calls SetVisible(true) each frame,
// and the flag is used up by the next Update. An unseen system holds no particles but still
// knows how long the ones it would have emitted live.
//
// A cycle lasts `duration` seconds; a looping system starts a new cycle at its end, a one-shot
// stops emitting. The system stops playing once it no longer emits and its last particle would
// have died; then `stopAction` runs (Destroy removes the object at the end of the frame, as
// effects are expected to remove themselves; Disable deactivates it).
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class FieldVisitor;

enum class ParticleStopAction { None, Destroy, Disable };
constexpr std::array<std::string_view, 3> EnumNames(ParticleStopAction) {
    return {"None", "Destroy", "Disable"};
}

// `count` particles at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.f;
    int count = 10;
    void Fields(FieldVisitor& v);
};

struct Particle {
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};
    Color color;
    float size = 1.f;
    float age = 0.f;
    float lifetime = 1.f;
};

class ParticleSystem final : public Component {
public:
    Color startColor;
    float startSize = 1.f;
    float startSpeed = 5.f;     // units per second along the emission direction
    float startLifetime = 5.f;  // seconds
    float emissionRate = 10.f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    float duration = 5.f;  // seconds of one cycle
    bool loop = true;
    bool playOnAwake = true;  // starts playing whenever it is enabled
    ParticleStopAction stopAction = ParticleStopAction::None;
    int maxParticles = 1000;
    float shapeAngle = 25.f;      // half-angle (degrees) of the cone around forward; 180: sphere
    float gravityModifier = 0.f;  // share of the standard gravity pulling particles down

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Starts a new cycle from time 0 unless already emitting. `withChildren`: also every
    // particle system below this object.
    void Play(bool withChildren = true);
    // Stops emitting; live particles play out (or vanish with `clear`).
    void Stop(bool withChildren = true, bool clear = false);
    // Removes every live particle at once; emission goes on.
    void Clear(bool withChildren = true);

    bool isEmitting() const { return _emitting; }
    // Emitting, or particles (seen or not) still alive.
    bool isPlaying() const { return _playing; }
    bool isStopped() const { return !_playing; }
    // Seconds into the current cycle.
    float playbackTime() const { return _time; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }

    // A renderer drew this system this frame: simulate particles in the next Update.
    void SetVisible(bool visible) { _visible = visible; }

private:
    void Restart();
    // Moves the emission clock on by `dt` seconds, emitting what falls in that span.
    void Emit(float dt, bool simulate);
    // Emits `count` particles now; they are kept only when simulated.
    void Spawn(int count, bool simulate);
    void Simulate(float dt);
    // No longer emitting and nothing left alive: stopped, then the stop action.
    void Finish();
    float CycleLength() const;

    static constexpr int MAX_CYCLES = 16;         // cycles stepped in one frame after a pause
    static constexpr float MIN_DURATION = 0.01f;  // a shorter cycle is content gone wrong
    static constexpr float GRAVITY = 9.81f;
    static constexpr float EPSILON = 1e-4f;  // seconds

    bool _playing = false;
    bool _emitting = false;
    bool _visible = false;
    float _time = 0.f;
    float _emitCarry = 0.f;  // fraction of a particle owed by the emission rate
    size_t _nextBurst = 0;   // first burst of the cycle not yet fired
    float _aliveFor = 0.f;   // seconds the last particle emitted (seen or not) still lives
    std::vector<ParticleBurst> _cycleBursts;  // `bursts` by time, as of the last Play
    std::vector<Particle> _particles;
};

}  // namespace engine
