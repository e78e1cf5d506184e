#include "engine/EngineComponents.h"

#include "engine/assets/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents() {
    // Engine modules add their components here as they arrive (colliders, animators, ...).
    (void)ComponentRegistry::Instance();
}

}  // namespace engine
