// TutoEvolution: the evolution screen's hint (hold the finger down). Shown until the player's
// team holds an evolved form; the first press of the screen hides it.
#pragma once

#include "game/core/AMenu.h"

namespace game {

class TutoEvolution : public AMenu {
public:
    void Display() override;
};

}  // namespace game
