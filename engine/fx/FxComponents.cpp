/*
 * Enters the effect components in the shared registry, each under a string equal to its class
 * name.
 */
#include "engine/fx/FxComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/fx/LaserBeam.h"
#include "engine/fx/LookAtConstraint.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

void RegisterFxComponents() {
    auto& r = ComponentRegistry::Instance();
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<LaserBeam>("LaserBeam");
    r.Register<LookAtConstraint>("LookAtConstraint");
}

}  // namespace engine
