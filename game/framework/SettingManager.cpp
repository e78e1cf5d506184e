#include "game/framework/SettingManager.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/ui/Button.h"

namespace game {

void SettingManager::Fields(engine::FieldVisitor& v) {
    v("bClose", bClose);
}

void SettingManager::Awake() {
    MVBehaviour::Awake();
    if (engine::Button* close = bClose.Get()) close->onClick.AddListener(this, [this] { Hide(); });
}

}  // namespace game
