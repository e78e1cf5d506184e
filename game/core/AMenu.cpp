/*
 * Ties a screen's visibility to the active state of its own game object.
 */
#include "game/core/AMenu.h"

#include "engine/core/GameObject.h"

namespace game {

void AMenu::Display() {
    gameObject()->SetActive(true);
}
void AMenu::Hide() {
    gameObject()->SetActive(false);
}
// Asks about the whole hierarchy, so an inactive parent makes this false even after Display().
bool AMenu::shown() const {
    return gameObject()->activeInHierarchy();
}

}  // namespace game
