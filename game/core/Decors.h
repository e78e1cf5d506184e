// Decors: a placeholder for decoration: its template is instantiated below it at creation.
#pragma once

#include "engine/assets/AssetRef.h"
#include "game/core/MVBehaviour.h"

namespace game {

class Decors : public MVBehaviour {
public:
    engine::AssetRef<engine::GameObject> pfDecor;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
};

}  // namespace game
