// AggressiveBehaviour: chases and attacks the nearest opponent. A team monster goes for the
// nearest enemy of the current step; an enemy goes for the nearest team monster on the field,
// and for the player when none is left. The target is chosen again only on events (start, a
// blow taken or landed, a lost target, a monster activated), never on a timer. Outside play it
// gives no orders, except to stop once its target is within reach.
#pragma once

#include "engine/core/Ref.h"
#include "game/monsters/AMonsterBehaviour.h"

namespace game {

class Step;

class AggressiveBehaviour : public AMonsterBehaviour {
public:
    // A monster standing on a step starts out aimed at the player.
    void Awake() override;
    void Start() override;

    void OnDamageTaken() override { Aggro(); }
    void OnDamageInflicted() override { Aggro(); }
    void Aggro() override;

    Step* step() const;

protected:
    // Chases while playing and strikes when in reach; celebrates a win on the team's side.
    void Action() override;

private:
    engine::Ref<Step> _step;
};

}  // namespace game
