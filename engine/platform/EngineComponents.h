// Registers the engine's own component types with the content registry.
#pragma once

namespace engine {
void RegisterEngineComponents();
}
