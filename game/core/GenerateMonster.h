// GenerateMonster: a placeholder in a map template that becomes the monster with `id` where it
// stands, as a child of its step, when the map instance is created.
#pragma once

#include "game/core/MVBehaviour.h"

namespace game {

class GenerateMonster : public MVBehaviour {
public:
    int id = 0;

    void Fields(engine::FieldVisitor& v) override;
    // Replaces itself; the registry is complete by then, so the base hook is not needed.
    void Awake() override;
};

}  // namespace game
