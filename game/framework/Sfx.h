// PlaySfx: a sound effect through the framework's sound service, for the game's components that
// only need to sound off. Nothing plays when the service is absent (a bare test scene).
#pragma once

#include <string>

namespace game {

void PlaySfx(const std::string& name, float volume = 1.f);

}  // namespace game
