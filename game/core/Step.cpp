/*
 * Marks the monsters found under the step as enemies once, at Start, so one added later is not
 * marked here.
 */
#include "game/core/Step.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "game/monsters/AMonster.h"

namespace game {

void Step::Fields(engine::FieldVisitor& v) {
    v("jumpPower", jumpPower);
    v("jumpDuration", jumpDuration);
}

void Step::Start() {
    for (AMonster* m : gameObject()->GetComponentsInChildren<AMonster>(false)) m->SetEnemy(true);
}

}  // namespace game
