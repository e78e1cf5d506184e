/*
 * Copies the sprite path named by the monster template into the Image beside it, once on waking,
 * and does nothing if either is absent.
 */
#include "game/monsters/MonsterPortrait.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/monsters/Monster.h"

namespace game {

void MonsterPortrait::Fields(engine::FieldVisitor& v) {
    v("monster", monster);
}

void MonsterPortrait::Awake() {
    const Monster* m = monster.Get();
    engine::Image* image = GetComponent<engine::Image>();
    if (m && image) image->sprite = m->monsterCustomization.spriteMonster;
}

}  // namespace game
