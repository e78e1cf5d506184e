// EnemyTrainer: the opponent of a stadium level. It stands on the stadium's step and sends its
// monsters in rounds: at the start of each round it throws one cube per monster of the round in a
// fan in front of itself, and every cube releases an enemy monster where it lands. A round is over
// when its team transform has no child left, whatever removed them; after the last round the
// trainer is defeated and, 3 s later, steps off its step, which lets the level end.
//
// Timing, from Active() (or the frame the last monster of a round is gone) to the next round's
// monsters on the field: 0.5 s to NextRound, THROW_DELAY to the throw, 0.8 s until the cubes fly,
// 0.8 s of flight: 4.6 s. Nothing of the trainer is stored between plays.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include "engine/assets/AssetRef.h"
#include "engine/assets/ContentError.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class Monster;

class EnemyTrainer : public MVBehaviour {
public:
    // Seconds from the start of a round to its throw.
    static constexpr float THROW_DELAY = 2.5f;
    // Seconds from a round's end to NextRound.
    static constexpr float ROUND_PAUSE = 0.5f;
    // Seconds a thrown cube waits in the hand, then flies.
    static constexpr float CUBE_WAIT = 0.8f;
    static constexpr float CUBE_FLIGHT = 0.8f;
    // The fan: landing points this far in front of the trainer, this far apart sideways.
    static constexpr float THROW_DISTANCE = 10.f;
    static constexpr float THROW_SPREAD = 5.f;
    // Seconds from the defeat until the trainer leaves its step.
    static constexpr float LEAVE_DELAY = 3.f;
    static constexpr float FX_LIFETIME = 3.f;
    // Each time the list of trainers comes round again, its monsters come out with this much more
    // of their health (a quarter), up to MAX_CYCLES rises.
    static constexpr float CYCLE_HEALTH = 0.25f;
    static constexpr int MAX_CYCLES = 8;

    // The intro pose, as the animator's "StartRandom" integer.
    enum class StartAnim { Cap = 0, Shy = 1, Laugh = 2, Cool = 3 };

    // The monsters of one round, released together.
    struct Round {
        std::vector<engine::AssetRef<Monster>> monstersTeam;
        void Fields(engine::FieldVisitor& v);
    };

    std::string firstname;  // written on the trainer banner
    StartAnim startAnimation = StartAnim::Cap;
    engine::Ref<engine::Transform> tMonstersTeam;  // parent of the trainer's monsters on the field
    engine::Ref<engine::Transform> tHand;          // where the cubes of a throw are made
    std::vector<Round> rounds;                     // fought in order
    engine::AssetRef<engine::GameObject> pfCube;   // the thrown cube: a visual object only
    engine::AssetRef<engine::GameObject> fxSpawn;  // shown at the trainer when a monster is out
    bool isMan = true;                             // the male or the female voice set

    void Fields(engine::FieldVisitor& v) override;
    void Operations(engine::OperationList& ops) override;
    // Content that would stall a battle: a round without a monster, a cube that is not there.
    void CheckContent(std::vector<std::string>& errors) const override;
    // The same faults, each naming its file and field; the catalogue refuses such a trainer.
    std::vector<engine::ContentError> ContentProblems() const;

    void Awake() override;
    void Update() override;

    // True while the trainer watches its field; false from creation until Active(), and from each
    // round's end until the first cube of the next throw lands.
    bool isActive() const { return _isActive; }
    void SetIsActive(bool value) { _isActive = value; }
    // Called by the stadium when its intro ends; nothing changes if already active.
    void Active();
    // The intro pose: trigger "Start" with "StartRandom" = startAnimation.
    void StartAnimation();
    // Animation events of the trainer's clips.
    void StartAnimationSound();
    void PlayWooshSound();

    // Raised at every throw, the first included.
    engine::Event<>& onNextRound() { return _onNextRound; }
    // Raised once, when the last round is beaten.
    engine::Event<>& onDefeat() { return _onDefeat; }

    // How many times the trainers' list came round before this stadium (0 the first time);
    // set by the stadium when it makes the trainer. Clamped to 0 to MAX_CYCLES.
    int cycle() const { return _cycle; }
    void SetCycle(int cycle);

    // Index of the round being fought; -1 before the first.
    int currentRound() const { return _currentRound; }
    bool defeated() const { return _defeated; }
    engine::Animator* animator() const;

    // The lateral step of the cube `i` of a throw: 0, -1, 1, -2, 2, ... (times THROW_SPREAD).
    static int LateralStep(int i);

private:
    void RoundTransition();
    void NextRound();
    void Reaction();
    void Throw(const std::vector<engine::AssetRef<Monster>>& pfsMonsters);
    void Fly(const engine::Ref<engine::GameObject>& cube, const glm::vec3& target,
             const engine::Ref<Monster>& pfMonster, const std::shared_ptr<bool>& sound);
    void SpawnMonster(Monster* pfMonster, const glm::vec3& spawnPoint);
    void Defeated();
    void Play(const std::string& sound) const;
    // The current map's transform, where thrown cubes, effects and the defeated trainer go.
    engine::Transform* MapTransform() const;

    bool _isActive = false;
    bool _defeated = false;
    int _currentRound = -1;
    int _cycle = 0;
    engine::Ref<engine::Animator> _animator;
    engine::Event<> _onNextRound;
    engine::Event<> _onDefeat;
};

constexpr std::array<std::string_view, 4> EnumNames(EnemyTrainer::StartAnim) {
    return {"Cap", "Shy", "Laugh", "Cool"};
}

}  // namespace game
