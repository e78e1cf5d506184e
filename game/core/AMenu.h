// AMenu: the base of every screen and panel. A screen is shown by activating its own object and
// hidden by deactivating it; subclasses add what else showing or hiding does.
#pragma once

#include "game/core/MVBehaviour.h"

namespace game {

class AMenu : public MVBehaviour {
public:
    virtual void Display();
    virtual void Hide();
    // Whether the screen is up: its object is active (a manager that stays active to count
    // answers for what it shows).
    virtual bool shown() const;
};

}  // namespace game
