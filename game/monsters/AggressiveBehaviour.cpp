#include "game/monsters/AggressiveBehaviour.h"

#include "engine/core/GameObject.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/Step.h"
#include "game/monsters/AMonster.h"
#include "game/monsters/AgentController.h"
#include "game/player/Player.h"

namespace game {

void AggressiveBehaviour::Awake() {
    AMonsterBehaviour::Awake();
    _step = engine::Ref<Step>(gameObject()->GetComponentInParent<Step>());
    // Provisional: Start calls Aggro, which chooses again if the game has a map.
    if (_step && PLAYER) SetTarget(PLAYER->transform());
}

void AggressiveBehaviour::Start() {
    Aggro();
}

Step* AggressiveBehaviour::step() const {
    return _step.Get();
}

void AggressiveBehaviour::Aggro() {
    AMonster* monster = aMonster();
    Game* game = GAME.Get();
    Map* map = game ? game->map() : nullptr;
    // Leaves the current target as it was.
    if (!monster || !map) return;
    const glm::vec3 at = transform()->position();
    if (!monster->isEnemy())
        SetTarget(map->GetClosestEnemyMonster(at));
    else if (map->NbAlliesRemaining() <= 0)
        SetTarget(PLAYER ? PLAYER->transform() : nullptr);
    else
        SetTarget(map->GetClosestAllyMonster(at));
}

void AggressiveBehaviour::Action() {
    AMonster* monster = aMonster();
    if (!monster) return;
    Game* game = GAME.Get();
    if (!target()) {
        Aggro();
    } else if (game && game->state() == Game::States::Playing) {
        const Map* map = game->map();
        if (monster->isEnemy() && PLAYER && target() == PLAYER->transform() && map &&
            map->HoldsEnemiesBack()) {
            // The lesson's monster waits where it stands, a still target for the first capture.
            if (AgentController* a = monster->agentController()) a->Stop();
            return;
        }
        monster->MoveTo(target()->position());
        if (monster->IsTargetInRange() && monster->canAttack) monster->Attack();
    } else if (monster->IsTargetInRange()) {
        // No orders outside play, but the last path ends on the target itself (the trainer after
        // a loss): the monster stops at striking distance, as its attacks stop it during play.
        if (AgentController* a = monster->agentController()) a->Stop();
    }
    if (game && game->state() == Game::States::Win && !monster->isEnemy() && monster->isActive())
        monster->Victory();
}

}  // namespace game
