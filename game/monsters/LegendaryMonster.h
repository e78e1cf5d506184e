// LegendaryMonster: a monster that can never be captured, in any level and at any health.
#pragma once

#include "game/monsters/Monster.h"

namespace game {

class LegendaryMonster : public Monster {
public:
    bool CanBeCaptured() const override { return false; }
};

}  // namespace game
