// EvolutionManager: the evolution screen (filled in by the evolution feature).
#pragma once

#include "game/core/AMenu.h"

namespace game {

class EvolutionManager : public AMenu {};

}  // namespace game
