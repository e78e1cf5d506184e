// TimeBar: the safari's count-down bar on the in-game screen (the safari drives it).
#pragma once

#include "game/core/AMenu.h"

namespace game {

class TimeBar : public AMenu {};

}  // namespace game
