// MenuWin: the win screen; next goes home, where the next level's map is built.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/AMenu.h"

namespace engine {
class Button;
}

namespace game {

class MenuWin : public AMenu {
public:
    engine::Ref<engine::Button> bNext;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
};

}  // namespace game
