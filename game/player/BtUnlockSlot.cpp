/*
 * Hooks the button on this object, if it has one, to the inventory found among its parents, which
 * is looked up at each click.
 */
#include "game/player/BtUnlockSlot.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/player/MonsterInventory.h"

namespace game {

void BtUnlockSlot::Awake() {
    MVBehaviour::Awake();
    if (engine::Button* button = GetComponent<engine::Button>())
        button->onClick.AddListener(this, [this] {
            if (auto* inventory = gameObject()->GetComponentInParent<MonsterInventory>()) inventory->UnlockSlot(-1);
        });
}

}  // namespace game
