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
    v("id", id);
}

void GenerateMonster::Awake() {
    engine::Transform* t = transform();
    if (ResourcesManager* res = RESOURCESMANAGER.Get())
        if (Monster* tpl = res->GetMonster(id))
            engine::Instantiate(tpl, t->position(), t->rotation(), t->parent());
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
