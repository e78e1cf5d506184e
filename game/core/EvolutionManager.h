// EvolutionManager: the evolution screen. Opened from a team slot at home, it swaps the level
// view for a small stage of its own: the monster stands idle at the screen's origin, the camera
// circles it (one turn of `cameraPivot` every 5 s) and the player's character, moved onto the
// stage at `tCharacter`, holds a capture cube dressed for evolution. While a finger is down the
// cube's laser shines and the monster evolves; lifting the finger in the first phase cancels,
// later it does not. The new form is stored by the team panel; the screen celebrates 2 s after
// completion and closes 2 s later, bringing back the home screen, the map and the level camera.
//
// While the laser shines, the character turns every frame so that the beam stays on the body of
// the form on the stage as it shrinks and as the next form grows.
// Presses before the cube is in the hand, and after the evolution is complete, are ignored.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "game/core/AMenu.h"

namespace engine {
class LongPressGestureRecognizer;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class CaptureCube;
class Monster;
class TutoEvolution;

class EvolutionManager : public AMenu {
public:
    static constexpr float DELAY = 2.f;
    static constexpr float TURN_TIME = 5.f;  // seconds per turn of the camera

    engine::Ref<engine::Transform> cameraPivot;
    engine::Ref<engine::Transform> tCharacter;
    engine::Ref<engine::ParticleSystem> fxEvolution;
    engine::Ref<TutoEvolution> tutoEvolution;

    void Fields(engine::FieldVisitor& v) override;
    void LateUpdate() override;
    void OnDestroyNotQuitting() override;

    // Opens the stage for the catalogue monster `idMonster`. The slot that evolves is found
    // again by that id (the team's first slot of the kind), so `indexInventory` is not used.
    void DisplayEvolution(int idMonster, int indexInventory);
    void Display() override;
    void Hide() override;

    Monster* evolvingMonster() const;
    // The form on the stage: the evolving monster, then the new form once it has appeared.
    Monster* shownMonster() const;
    // 0 waiting for a press, 1 the first phase (lifting cancels), 2 the second (it finishes).
    int phase() const;
    CaptureCube* cube() const;
    bool isEvolutionComplete() const { return _isEvolutionComplete; }
    // Whether a finger holds the laser on the monster now.
    bool isPressing() const { return _pressing; }
    engine::LongPressGestureRecognizer* longPress() const { return _longPress.get(); }
    // Where the laser aims: the middle of the body of the largest form on the stage (the
    // evolving monster shrinking, then the next form once it has outgrown it).
    glm::vec3 LaserTarget() const;

private:
    void DisplayEvolutionStage(bool enable);
    void FaceEachOther(Monster& monster);
    // Turns `tCharacter` so that the held cube's laser meets LaserTarget().
    void AimCube();
    void InitLongPress();
    void RemoveLongPress();
    void OnPressBegan();
    void OnPressEnded();
    void StartEvolve();
    void StopEvolve();
    void ShowEvolutionFx(bool enable);
    void OnEvolutionComplete(Monster* grown);

    engine::Ref<Monster> _evolvingMonster;
    engine::Ref<Monster> _newForm;
    bool _evolving = false;  // Evolve was called and not cancelled
    engine::Ref<CaptureCube> _cube;
    std::shared_ptr<engine::LongPressGestureRecognizer> _longPress;
    bool _isEvolutionComplete = false;
    bool _pressing = false;
};

}  // namespace game
