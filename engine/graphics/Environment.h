// Environment: the sky, light and fog of a place. A map (or a stage) carries one on its root;
// while it is active and enabled it holds the look of the world, and of the live ones the most
// recently enabled wins, so a stage shown over a map takes over and hands back when it hides.
// With none live the renderer keeps its defaults, taken from the camera's clear colour.
//
// The horizon colour is also the fog's: far things fade into it. A zenith of alpha 0 is derived
// from the horizon (darker and bluer), as is the sky's ambient light.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class Environment : public Component {
public:
    Color horizonColor{0.53f, 0.81f, 0.92f, 1.f};
    Color zenithColor{0.f, 0.f, 0.f, 0.f};  // alpha 0: derived from the horizon
    Color lightColor{1.f, 0.93f, 0.82f, 1.f};
    static constexpr double MAX_INTENSITY = 100.0;       // far past any real light
    static constexpr double MAX_FOG_DISTANCE = 1000000.0;
    float lightIntensity = 0.8f;
    Color groundAmbient{0.24f, 0.21f, 0.17f, 1.f};
    float fogStart = 45.f;  // world units from the eye
    float fogEnd = 140.f;

    void Fields(FieldVisitor& v) override;
    // The fog ends after it starts.
    void ValueFaults(std::vector<ValueFault>& faults) const override;
    // Reports values out of range (a negative intensity, fog that ends before it starts).
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The live environment that holds the look of `scene` now; nullptr when none.
    static const Environment* Current(const Scene& scene);
};

// The scene's list of live environments, oldest first.
class EnvironmentList final : public SceneSystem {
public:
    static EnvironmentList& Of(Scene& scene);
    void Add(Environment* environment);
    void Remove(Environment* environment);
    const Environment* Last() const;

private:
    std::vector<Ref<Environment>> _live;
};

}  // namespace engine
