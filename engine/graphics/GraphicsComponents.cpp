/*
 * Ties each drawing component type to its name in the shared content registry. Content must spell
 * these strings exactly, so changing one breaks data that still uses the old name.
 */
#include "engine/graphics/GraphicsComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/graphics/Environment.h"
#include "engine/graphics/Highlight.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PartMotion.h"
#include "engine/graphics/SpriteRenderer.h"

namespace engine {

void RegisterGraphicsComponents() {
    auto& r = ComponentRegistry::Instance();
    r.Register<Environment>("Environment");
    r.Register<Highlight>("Highlight");
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<PartMotion>("PartMotion");
    r.Register<SpriteRenderer>("SpriteRenderer");
}

}  // namespace engine
