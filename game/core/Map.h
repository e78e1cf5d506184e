// Map: the root component of a level instance: a chain of steps (child 0 carries Steps, its
// children are the Step platforms, each with its standing point at child 0 and its monsters
// after it). The map keeps the allies released onto it, by team slot, and answers the questions
// that behaviours, cubes and buttons ask about allies and enemies. Stadium, trade and safari maps
// derive from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Transform;
}

namespace game {

class Steps;
class Step;
class Monster;
class AMonster;

class Map : public MVBehaviour {
public:
    void Awake() override;
    void Start() override;

    Steps* steps() const;
    const std::vector<engine::Ref<Monster>>& myMonsters() const { return _myMonsters; }

    // One empty entry per team slot.
    void ResetAllyTeam();
    void AddAllyMonsterAt(Monster* m, int i);
    // One more empty entry: the team got a new slot.
    void GrowAllyTeam();
    int NbAlliesRemaining() const;
    bool IsMonsterOnMap(int index) const;
    Monster* GetFirstMonster() const;
    // Nearest living ally; ties keep the earlier one. None without allies.
    engine::Transform* GetClosestAllyMonster(const glm::vec3& position) const;
    // Nearest living enemy of the current step, starting from its first monster whatever its state.
    engine::Transform* GetClosestEnemyMonster(const glm::vec3& position) const;
    // Every ally's behaviour, then every current-step monster's, chooses its target again.
    void RefreshAggros();
    // Calls every ally back into the player's cube (once the cube exists).
    void RetrieveAllMonsters();
    bool IsTeamKo() const;
    bool IsAnyMonsterCapturable() const;
    bool IsStadium() const;
    bool IsSafari() const;
    bool IsTrade() const;
    // While the first level is a lesson (DataManager::IsCaptureLessonDue), its wild monsters do
    // not come for the trainer: the lesson cannot be lost. Allies are fought as ever.
    bool HoldsEnemiesBack() const;
    // Where a monster released at `point` (world) can fight from: `point` itself when the
    // navigation mesh joins it to the current step's standing point; the nearest walkable ground
    // when it lies off the mesh (a gap, a wall); and when that ground is not joined to the step (a
    // cube thrown too far lands on the next platform, where nothing could reach the monster, nor
    // could it reach anything), a place just inside the step platform's edge towards it.
    glm::vec3 ReachableFromStep(const glm::vec3& point) const;
    static constexpr float GROUND_SEARCH = 8.f;  // world units around an off-mesh landing point
    static constexpr float EDGE_MARGIN = 1.f;    // world units inside the platform's edge
    // What the in-game strip calls this map; empty: the strip names the stored level.
    virtual std::string Title() const { return {}; }
    // Whether the in-game back button may abandon the map now. A map that is playing out
    // something the player must not cut short (a swap, a battle already won) says no, and the
    // button is away until it says yes again or another map takes its place.
    virtual bool CanLeave() const { return true; }

    // The monsters (AMonster) on active objects at or below the current step, scene order.
    std::vector<AMonster*> MonstersOnCurrentStep() const;

private:
    engine::Ref<Steps> _steps;
    std::vector<engine::Ref<Monster>> _myMonsters;
    // The monsters below the current step, looked up through the step's whole tree (platforms,
    // props, the monsters' many parts) and asked for several times a frame in a fight: kept for
    // one step until the hierarchy or an active flag changes (destroyed monsters change it too).
    mutable const Step* _onStepOf = nullptr;
    mutable uint64_t _onStepVersion = ~uint64_t(0);
    mutable uint64_t _onStepActivation = ~uint64_t(0);
    mutable std::vector<AMonster*> _onStep;
};

}  // namespace game
