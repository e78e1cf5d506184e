// AMonster: the fighting rules shared by every monster: its reach, the delay between two attacks,
// the damage of one blow, activation, and movement through the AgentController on its object.
// A behaviour component (AMonsterBehaviour) gives the orders; the monster carries them out only
// while it is active and alive. The blow of an attack lands in HitTarget, an operation that the
// attack clip calls by name ("HitTarget") at the moment of impact.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "game/monsters/ADamageable.h"

namespace game {

class AMonsterBehaviour;
class AgentController;

class AMonster : public ADamageable {
public:
    float range = 5;        // reach of a blow, between the two objects' positions
    float attackSpeed = 1;  // seconds from the start of an attack until the next may start
    int damages = 1;        // health one blow removes
    bool canAttack = true;  // false from the start of an attack for attackSpeed seconds
    // For content whose attack clip has no "HitTarget" event: seconds after Attack at which the
    // blow lands. 0 or less waits for the clip's event.
    float hitDelay = -1;

    void Fields(engine::FieldVisitor& v) override;
    void Operations(engine::OperationList& ops) override;
    void Awake() override;

    bool isActive() const { return _isActive; }
    AMonsterBehaviour* aMonsterBehaviour() const;
    // The safari swaps in another behaviour at run time.
    void SetBehaviour(AMonsterBehaviour* behaviour);
    AgentController* agentController() const;

    void TakeDamage(float damage) override;
    virtual void Active();
    // Stops for good, becomes inactive and switches the behaviour off.
    virtual void Victory();
    // Stands still until the blow lands, and may attack again after attackSpeed seconds. The
    // behaviour checks canAttack; this does not.
    virtual void Attack();
    // Behaviour and movement off, for monsters that are only shown.
    virtual void SetIdle();

    // Heads for `position` (active and alive only).
    void MoveTo(const glm::vec3& position);
    // The blow lands on the behaviour's target; an enemy reaching the player loses the level.
    void HitTarget();
    // Strictly closer to the target than `range` (the player's losing range for the player).
    bool IsTargetInRange() const;
    // range *= multiplier; the agent's radius shrinks in proportion.
    void SetRange(float multiplier);

protected:
    bool _isActive = false;
    engine::Ref<AMonsterBehaviour> _behaviour;
    engine::Ref<AgentController> _agentController;
};

}  // namespace game
