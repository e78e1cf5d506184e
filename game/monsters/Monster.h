// Monster: the one concrete monster component. Its template's `monsterId` is its index in the
// catalogue's monster list (asset Monsters/Monster<k> has id k); the team stores these ids.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/FieldVisitor.h"
#include "game/monsters/AMonster.h"

namespace game {

class Monster : public AMonster {
public:
    int monsterId = 0;

    void Fields(engine::FieldVisitor& v) override;

    // A base form on a level that is not a stadium.
    virtual bool CanBeCaptured() const;
};

// A monster that can never be captured.
class LegendaryMonster : public Monster {
public:
    bool CanBeCaptured() const override { return false; }
};

}  // namespace game
