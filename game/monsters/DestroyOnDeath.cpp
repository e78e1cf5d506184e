/*
 * Hands each listed object to the scene for destruction when this component is destroyed; a Ref
 * that reads as null is skipped.
 */
#include "game/monsters/DestroyOnDeath.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

void DestroyOnDeath::Fields(engine::FieldVisitor& v) {
    MVBehaviour::Fields(v);
    v("objects", objects);
}

void DestroyOnDeath::OnDestroyNotQuitting() {
    for (const auto& ref : objects)
        if (engine::GameObject* o = ref.Get()) scene()->Destroy(o);
}

}  // namespace game
