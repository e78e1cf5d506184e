// PopOnEnable: a panel that slides in along x whenever it is enabled (220, back to 195, settling
// at 200, in canvas units) and waits at x = -10 while disabled. With reduced motion chosen
// (access::ReduceMotion) it is put at 200 at once.
#pragma once

#include "game/core/MVBehaviour.h"

namespace game {

class PopOnEnable : public MVBehaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
