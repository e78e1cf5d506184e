// MenuExchange: the trade offer screen (filled in by the trade level).
#pragma once

#include "game/core/AMenu.h"

namespace game {

class MenuExchange : public AMenu {};

}  // namespace game
