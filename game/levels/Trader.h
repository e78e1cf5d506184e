// Trader: the character of a trade level, who gives one monster of its own for one of the team.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/FieldVisitor.h"
#include "game/core/MVBehaviour.h"
#include "game/monsters/Monster.h"

namespace game {

class Trader : public MVBehaviour {
public:
    engine::AssetRef<Monster> givenMonster;

    void Fields(engine::FieldVisitor& v) override { v("givenMonster", givenMonster); }
};

}  // namespace game
