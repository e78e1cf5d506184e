/*
 * Looks up the Monster on the same object once, in Awake, and keeps it for derived behaviours to
 * command; aMonster() is null without one.
 */
#include "game/monsters/AMonsterBehaviour.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "game/monsters/Monster.h"

namespace game {

void AMonsterBehaviour::Awake() {
    MVBehaviour::Awake();
    _aMonster = engine::Ref<AMonster>(GetComponent<Monster>());
    if (!_aMonster)
        spdlog::error("{}: a monster behaviour needs a Monster on the same object",
                      gameObject()->name);
}

AMonster* AMonsterBehaviour::aMonster() const {
    return _aMonster.Get();
}

}  // namespace game
