// ScaleOnSpawn: sets a uniform local scale when asked (a monster shown inside a capture cube).
// Shortcut: a marker component with no behaviour.
#pragma once

#include "game/core/MVBehaviour.h"

namespace game {

class ScaleOnSpawn : public MVBehaviour {
public:
    float scale = 0.5f;

    void Fields(engine::FieldVisitor& v) override;
    void Scale();
};

class Shortcut : public MVBehaviour {};

}  // namespace game
