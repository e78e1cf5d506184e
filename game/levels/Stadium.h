// Stadium: the map of every stadium level (the trainer battle arrives with its feature); no
// monster of a stadium can be captured.
#pragma once

#include "game/core/Map.h"

namespace game {

class Stadium : public Map {};

}  // namespace game
