/*
 * Compares the game's state, map and team with the banner's own active flag and switches the
 * banner only when they disagree; enabling runs the same pass as LateUpdate, and a missing game,
 * map, player or team counts as not applying.
 */
#include "game/core/TeamFullHint.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace game {

void TeamFullHint::Fields(engine::FieldVisitor& v) {
    v("banner", banner);
}

bool TeamFullHint::Applies() {
    const Game* g = GAME.Get();
    const Map* map = g ? g->map() : nullptr;
    if (!map || !map->IsSafari() || g->state() != Game::States::Playing) return false;
    const Player* player = PLAYER.Get();
    const MonsterInventory* team = player ? player->monsterInventory.Get() : nullptr;
    return team && team->FirstFreeSlot() < 0;
}

void TeamFullHint::OnEnable() {
    LateUpdate();
}

void TeamFullHint::LateUpdate() {
    engine::GameObject* words = banner.Get();
    if (!words) return;
    const bool applies = Applies();
    if (words->activeSelf() != applies) words->SetActive(applies);
}

bool TeamFullHint::shown() const {
    const engine::GameObject* words = banner.Get();
    // Takes the parents into account, so a banner switched on under an inactive parent does not
    // count as shown.
    return words && words->activeInHierarchy();
}

}  // namespace game
