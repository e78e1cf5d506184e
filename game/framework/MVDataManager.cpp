#include "game/framework/MVDataManager.h"

namespace game {

bool MVDataManager::Toggle(const char* key) {
    const bool value = !GetBool(key, true);
    SetBool(key, value);
    return value;
}

}  // namespace game
