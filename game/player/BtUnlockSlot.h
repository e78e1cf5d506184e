// BtUnlockSlot: the button after the last slot button of the team panel; a tap adds an empty
// slot at the end of the team.
#pragma once

#include "game/core/MVBehaviour.h"

namespace game {

class BtUnlockSlot : public MVBehaviour {
public:
    void Awake() override;
};

}  // namespace game
