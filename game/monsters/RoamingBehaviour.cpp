/*
 * Walks a monster between roam points in a loop: Aggro picks a target, Action moves towards it,
 * and on arrival a random pause ends in the next Aggro. The `roaming` flag tells walking from
 * pausing.
 */
#include "game/monsters/RoamingBehaviour.h"

#include <spdlog/spdlog.h>

#include <glm/geometric.hpp>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/core/Game.h"
#include "game/monsters/AMonster.h"
#include "game/monsters/ARoamArea.h"

namespace game {

void RoamingBehaviour::Fields(engine::FieldVisitor& v) {
    AMonsterBehaviour::Fields(v);
    v("roaming", roaming);
}

void RoamingBehaviour::Start() {
    Aggro();
}

void RoamingBehaviour::Aggro() {
    roaming = true;
    SetTarget(GetRoamPoint());
}

engine::Transform* RoamingBehaviour::GetRoamPoint() {
    // Climbs from the parent upwards, so the nearest area wins; one on the monster's own object is
    // not considered.
    for (engine::Transform* t = transform()->parent(); t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (auto* area = dynamic_cast<ARoamArea*>(c.get())) return area->GetRoamPoint();
    spdlog::warn("{}: a roaming monster has no roam area among its parents", gameObject()->name);
    return nullptr;
}

void RoamingBehaviour::Action() {
    AMonster* monster = aMonster();
    if (!monster) return;
    if (engine::Transform* t = target()) {
        const glm::vec3 at = transform()->position();
        // The `roaming` test lets one arrival schedule one pause. Without it each update within
        // 0.5 of the point would queue another Aggro.
        if (glm::length(t->position() - at) <= ARRIVAL_DISTANCE && roaming) {
            roaming = false;
            monster->MoveTo(at);
            InvokeCallback(engine::Random::Range(MIN_PAUSE, MAX_PAUSE), [this] { Aggro(); });
        } else {
            // Also every frame of the pause, so the monster settles on the point itself.
            monster->MoveTo(t->position());
        }
    }
    if (Game* game = GAME.Get(); game && game->state() == Game::States::Win) monster->Victory();
}

}  // namespace game
