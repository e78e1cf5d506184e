#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/Decors.h"
#include "game/core/GenerateMonster.h"
#include "game/core/ResourcesManager.h"
#include "game/monsters/Monster.h"

namespace game {

void GenerateMonster::Fields(engine::FieldVisitor& v) {
    v("id", id, engine::Between(0, Monster::MAX_MONSTER_ID));
}

void GenerateMonster::Awake() {
    engine::Transform* t = transform();
    if (ResourcesManager* res = RESOURCESMANAGER.Get()) {
        // An id past the catalogue would wrap onto another monster: the catalogue refuses such
        // content when it loads, and a placeholder made in code is skipped with a word.
        if (id < 0 || id >= res->GetNbMonsters())
            spdlog::error("{}: the placeholder's id {} names no monster (the catalogue holds {})",
                          gameObject()->name, id, res->GetNbMonsters());
        else if (Monster* tpl = res->GetMonster(id))
            engine::Instantiate(tpl, t->position(), t->rotation(), t->parent());
    }
    scene()->DestroyImmediate(gameObject());
}

void Decors::Fields(engine::FieldVisitor& v) {
    v("pfDecor", pfDecor);
}

void Decors::Awake() {
    MVBehaviour::Awake();
    if (engine::GameObject* decor = pfDecor.Get()) engine::Instantiate(decor, transform());
}

}  // namespace game
