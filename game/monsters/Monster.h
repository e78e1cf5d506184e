// Monster: the one concrete monster component. Its template's `monsterId` is its index in the
// catalogue's monster list (asset Monsters/Monster<k> has id k); the team stores these ids.
#pragma once

#include "engine/assets/FieldVisitor.h"
#include "game/core/MVBehaviour.h"

namespace game {

class Monster : public MVBehaviour {
public:
    int monsterId = 0;

    void Fields(engine::FieldVisitor& v) override { v("monsterId", monsterId); }
};

// A monster that can never be captured.
class LegendaryMonster : public Monster {};

}  // namespace game
