// Registers the component types of every engine module with the content registry. Each module
// that has components offers its own Register...Components(); this calls them all.
#pragma once

namespace engine {
void RegisterEngineComponents();
}
