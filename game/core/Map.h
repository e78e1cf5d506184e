// Map: the root component of a level's template: a chain of steps with monsters on them. The
// stadium, trade and safari maps derive from it.
#pragma once

#include "game/core/MVBehaviour.h"

namespace game {

class Map : public MVBehaviour {};

}  // namespace game
