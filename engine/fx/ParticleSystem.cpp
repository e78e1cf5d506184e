/*
 * Runs an emission clock and, separately, the particles it produces. Play starts the clock through
 * Restart; each Update then moves existing particles, counts down the remaining lifetime and lets
 * Emit turn elapsed time into Spawn calls. _aliveFor stands in for the particles themselves, so
 * the end of playback can be found even when none are stored. Finish is the single exit, reached
 * from Update or Stop once emission is over and _aliveFor has run out.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>
#include <glm/gtc/constants.hpp>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace engine {

void ParticleBurst::Fields(FieldVisitor& v) {
    v("time", time);
    v("count", count);
}

void ParticleSystem::Fields(FieldVisitor& v) {
    v("startColor", startColor);
    v("startSize", startSize);
    v("startSpeed", startSpeed);
    v("startLifetime", startLifetime);
    v("emissionRate", emissionRate);
    v("bursts", bursts);
    v("duration", duration);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
    v("stopAction", stopAction);
    v("maxParticles", maxParticles);
    v("shapeAngle", shapeAngle);
    v("gravityModifier", gravityModifier);
}

// Only warns and leaves the fields as they are. The limits are applied where values are used:
// CycleLength, Emit and Spawn.
void ParticleSystem::Awake() {
    // Content mistakes are reported once and played as sensibly as possible.
    const std::string where = transform()->Path();
    if (duration < MIN_DURATION)
        spdlog::warn("ParticleSystem on '{}': duration {} is too short, played as {} s", where,
                     duration, MIN_DURATION);
    if (startLifetime < 0)
        spdlog::warn("ParticleSystem on '{}': negative startLifetime {}, played as 0", where,
                     startLifetime);
    if (emissionRate < 0)
        spdlog::warn("ParticleSystem on '{}': negative emissionRate {}, played as 0", where,
                     emissionRate);
    for (const ParticleBurst& b : bursts)
        if (b.time < 0 || b.time > std::max(duration, MIN_DURATION) || b.count < 0)
            spdlog::warn(
                "ParticleSystem on '{}': burst of {} at {} s lies outside the cycle "
                "(0 to {} s) or has a negative count; it never fires",
                where, b.count, b.time, duration);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

float ParticleSystem::CycleLength() const {
    return std::max(duration, MIN_DURATION);
}

void ParticleSystem::Play(bool withChildren) {
    if (!withChildren) {
        // Does nothing while emitting. After a Stop it starts a new cycle, and particles still
        // alive from before are kept.
        if (!_emitting) Restart();
        return;
    }
    // Each system is told to handle only itself; passing true on would make nested systems walk
    // their own subtrees again.
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        p->Play(false);
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    if (!withChildren) {
        _emitting = false;
        if (clear) {
            _particles.clear();
            _aliveFor = 0;
        }
        // Finishes at once if nothing is left alive; otherwise a later Update does so. The
        // _playing test keeps the stop action from running again on a system already stopped.
        if (_playing && _aliveFor <= EPSILON) Finish();
        return;
    }
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        p->Stop(false, clear);
}

void ParticleSystem::Clear(bool withChildren) {
    if (!withChildren) {
        _particles.clear();
        _aliveFor = 0;
        return;
    }
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        p->Clear(false);
}

void ParticleSystem::Restart() {
    _playing = true;
    _emitting = true;
    _time = 0;
    _emitCarry = 0;
    _nextBurst = 0;
    // Emit walks the bursts with a single index, so they must be in time order. Working on a copy
    // leaves the content's order alone, and edits to `bursts` take effect at the next Restart.
    _cycleBursts = bursts;
    std::stable_sort(
        _cycleBursts.begin(), _cycleBursts.end(),
        [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleSystem::Update() {
    // The renderer's word holds for one frame only.
    const bool simulate = _visible;
    _visible = false;
    if (!simulate) _particles.clear();
    if (!_playing) return;
    const float dt = Component::time().deltaTime;
    // With time standing still nothing moves or ages, though an unseen system has already dropped
    // its particles above.
    if (dt <= 0) return;

    // Existing particles move and _aliveFor shrinks before Emit, so particles born in this frame
    // start at the emitter with their full lifetime. The finish test comes last, to see what Emit
    // changed.
    if (simulate) Simulate(dt);
    _aliveFor = std::max(0.f, _aliveFor - dt);
    if (_emitting) Emit(dt, simulate);
    if (!_emitting && _aliveFor <= EPSILON) Finish();
}

// Splits the frame at cycle ends. With a cycle of 5 s, a clock at 4.9 and a dt of 0.3, the first
// pass covers 0.1 s up to 5 and the second covers 0.2 s of the next cycle.
void ParticleSystem::Emit(float dt, bool simulate) {
    const float cycle = CycleLength();
    const float rate = std::max(0.f, emissionRate);
    float left = dt;
    for (int cycles = 0;;) {
        // Frame times summed in floats fall a hair short of round values: a cycle, a particle
        // or a lifetime that ends within EPSILON of a frame ends in that frame.
        const float end = _time + left >= cycle - EPSILON ? cycle : _time + left;
        while (_nextBurst < _cycleBursts.size() && _cycleBursts[_nextBurst].time <= end) {
            const ParticleBurst& b = _cycleBursts[_nextBurst++];
            if (b.time >= 0) Spawn(b.count, simulate);
        }
        // Carries fractions between frames. At 10 per second and 0.016 s frames, each adds 0.16;
        // the seventh reaches 1.12, emits one particle and keeps 0.12.
        _emitCarry += rate * (end - _time);
        const int count = static_cast<int>(_emitCarry + EPSILON);
        _emitCarry -= static_cast<float>(count);
        Spawn(count, simulate);
        left -= end - _time;
        _time = end;
        // `end` was set to exactly `cycle` when the cycle completed, so this comparison needs no
        // tolerance.
        if (_time < cycle) return;
        if (!loop) {
            _emitting = false;
            return;
        }
        _time = 0;
        _nextBurst = 0;
        // After a long pause (or with a tiny cycle) the missed cycles are dropped, not replayed.
        if (++cycles >= MAX_CYCLES) return;
        if (left <= 0) {
            // Bursts at the start of the new cycle belong to the moment the cycle ends.
            while (_nextBurst < _cycleBursts.size() && _cycleBursts[_nextBurst].time <= 0)
                Spawn(_cycleBursts[_nextBurst++].count, simulate);
            return;
        }
    }
}

void ParticleSystem::Spawn(int count, bool simulate) {
    if (count <= 0) return;
    // Comes before the visibility test and the particle cap, so playback ends at the same time
    // whether or not particles are stored.
    _aliveFor = std::max(_aliveFor, std::max(0.f, startLifetime));
    if (!simulate || startLifetime <= 0) return;
    // Particles beyond maxParticles are dropped, not emitted later.
    const int room = std::max(0, maxParticles - static_cast<int>(_particles.size()));
    count = std::min(count, room);
    const glm::vec3 origin = transform()->position();
    const glm::quat rotation = transform()->rotation();
    // An angle of 0 makes the lower bound of the cosine 1, so all go straight ahead; 180 makes it
    // -1, the whole sphere. Drawing the cosine evenly, not the angle, avoids crowding around the
    // axis.
    const float maxAngle = glm::radians(std::clamp(shapeAngle, 0.f, 180.f));
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap around forward.
        const float cosTheta = Random::Range(std::cos(maxAngle), 1.f);
        const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
        const float phi = Random::Range(0.f, glm::two_pi<float>());
        const glm::vec3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
        Particle p;
        // Position and velocity are fixed in world space at birth, so moving the emitter later
        // does not drag its particles along.
        p.position = origin;
        p.velocity = rotation * local * startSpeed;
        p.color = startColor;
        p.size = startSize;
        p.lifetime = startLifetime;
        _particles.push_back(p);
    }
}

// Velocity is updated before position, so gravity already counts in the same step. It pulls along
// world -Y however the emitter is turned.
void ParticleSystem::Simulate(float dt) {
    const glm::vec3 gravity(0.f, -GRAVITY * gravityModifier, 0.f);
    for (Particle& p : _particles) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime - EPSILON; });
}

void ParticleSystem::Finish() {
    // The flags are cleared before the stop action, so a Stop called during it cannot finish the
    // system a second time.
    _playing = false;
    _emitting = false;
    _particles.clear();
    switch (stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Destroy:
            scene()->Destroy(gameObject());
            break;
        case ParticleStopAction::Disable:
            gameObject()->SetActive(false);
            break;
    }
}

}  // namespace engine
