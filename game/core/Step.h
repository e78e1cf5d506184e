// Step: one platform of a map. Its child 0 is the standing point where the player lands; every
// monster standing on it is an enemy from the moment it starts.
#pragma once

#include "game/core/MVBehaviour.h"

namespace game {

class Step : public MVBehaviour {
public:
    float jumpPower = 5;     // height of the player's jump onto this step
    float jumpDuration = 2;  // seconds

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
};

}  // namespace game
