// EggManager: the egg screen (filled in by the egg feature).
#pragma once

#include "game/core/AMenu.h"

namespace game {

class EggManager : public AMenu {};

}  // namespace game
