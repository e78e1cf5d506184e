// SettingManager: the framework's settings overlay. Until its switches exist it is a panel that
// shows itself when asked and closes with its close button.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Button;
}

namespace game {

class SettingManager : public MVBehaviour {
public:
    engine::Ref<engine::Button> bClose;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Show() { gameObject()->SetActive(true); }
    void Hide() { gameObject()->SetActive(false); }
};

}  // namespace game
