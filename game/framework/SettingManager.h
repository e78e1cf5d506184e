// SettingManager: the framework's settings overlay. Until its switches exist it is a panel that
// shows itself when asked.
#pragma once

#include "engine/core/GameObject.h"
#include "game/core/MVBehaviour.h"

namespace game {

class SettingManager : public MVBehaviour {
public:
    void Show() { gameObject()->SetActive(true); }
};

}  // namespace game
