// Registers every component type of the game with the content registry, under the names that
// templates and scenes use.
#pragma once

namespace game {
void RegisterGameComponents();
}
