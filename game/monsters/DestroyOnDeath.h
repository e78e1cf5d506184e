// DestroyOnDeath: removes companion objects (effects, markers left elsewhere in the scene) when
// the object that carries it is destroyed, but not while the application quits.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace game {

class DestroyOnDeath : public MVBehaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> objects;  // destroyed with this one, in order

    void Fields(engine::FieldVisitor& v) override;
    void OnDestroyNotQuitting() override;
};

}  // namespace game
