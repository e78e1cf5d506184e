// ATouchClaimer: something that may take a touch for itself before any gesture sees it. The user
// interface is the one claimer in practice: a finger that goes down on an interactable button
// belongs to the button and must not also aim or pan. Claimers are asked in the order they were
// added (see TouchClaimers); the first that claims keeps every later phase of that touch.
#pragma once

#include "engine/input/Touch.h"

namespace engine {

class ATouchClaimer {
public:
    virtual ~ATouchClaimer() = default;
    // Asked when a finger goes down; true keeps the touch (no gesture will see it).
    virtual bool ClaimTouch(const Touch& touch) = 0;
    // Every later phase (Moved, Ended, Canceled) of a touch this claimer kept.
    virtual void ClaimedTouchChanged(const Touch& touch) = 0;
};

}  // namespace engine
