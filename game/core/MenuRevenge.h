// MenuRevenge: the offer inside the lose screen after a lost stadium: fight the same trainer again,
// or skip to the next level.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/AMenu.h"

namespace engine {
class Button;
}

namespace game {

class MenuRevenge : public AMenu {
public:
    engine::Ref<engine::Button> bRevenge;
    engine::Ref<engine::Button> bNext;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
};

}  // namespace game
