// MenuLose: the lose screen; retry goes home with the same level and map. After a lost stadium it
// shows the revenge offer instead of the retry button; hiding it restores the retry button.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/AMenu.h"
#include "game/core/MenuRevenge.h"

namespace engine {
class Button;
}

namespace game {

class MenuLose : public AMenu {
public:
    engine::Ref<engine::Button> bRetry;
    engine::Ref<MenuRevenge> menuRevenge;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Hide() override;
    void DisplayMenuRevenge();
};

}  // namespace game
