/*
 * Displays the menu unless the team already holds an evolved monster; with no player or team it is
 * displayed.
 */
#include "game/core/TutoEvolution.h"

#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace game {

void TutoEvolution::Display() {
    const Player* player = PLAYER.Get();
    const MonsterInventory* team = player ? player->monsterInventory.Get() : nullptr;
    if (team && team->IsAnyMonsterEvolved())
        Hide();
    else
        AMenu::Display();
}

}  // namespace game
