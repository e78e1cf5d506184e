// EggManager: the egg the player may hold, and its hatching. Whether an egg is held is the
// stored integer "hasEgg": 0 none, 1 incubating, 2 ready, 3 ready and announced. Nothing in the
// game grants one (a version that wants eggs stores 1); this manager only moves a value it finds
// along: 1 becomes 2 once MAX_LIFE seconds of this run have passed, 2 becomes 3 as the button
// starts to wobble, 3 goes back to 2 at the next launch (announced again), and a tap on the
// ready button at home stores 0 and plays the hatching stage, whose egg bursts into a new
// team slot. The incubation is counted on the run's clock, from zero at every launch.
//
// The manager's object stays active (it counts every frame); the egg button `bEgg` shows
// exactly while an egg is held.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "game/core/AMenu.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class Egg;

class EggManager : public AMenu {
public:
    static constexpr float MAX_LIFE = 300.f;
    static constexpr float TURN_TIME = 5.f;      // seconds per turn of the camera
    static constexpr float TURN_DURATION = 2.f;  // the camera turns for this long, then rests
    static constexpr float WOBBLE_ANGLE = 30.f;
    static constexpr float WOBBLE_TIME = 0.5f;  // seconds per leg
    static constexpr float REST_ANGLE = -11.f;
    static constexpr float STAGE_TIME = 3.f;  // the stage stays this long after the burst
    static constexpr const char* KEY = "hasEgg";
    static constexpr const char* EGG_PREFAB = "Egg";

    engine::Ref<engine::Image> eggFill;
    engine::Ref<engine::Text> timerEgg;
    engine::Ref<engine::Button> bEgg;
    engine::Ref<engine::Image> egg;
    engine::Ref<engine::GameObject> eggclosion;
    engine::Ref<engine::Transform> cameraPivot;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void Display() override;
    void Hide() override;
    // The hatching stage is up.
    bool shown() const override;

    // "m:ss" for `left` seconds of incubation still to run; empty once none is left.
    static std::string TimerText(float left);

    // The stored "hasEgg" value (0 when absent, or outside 0 to 3: reported once, kept aside).
    int state() const;
    // Seconds of incubation still to run (may be negative once it is over).
    float timeLeft() const;
    Egg* eggMonster() const;
    // Where the stage's camera stands once its turn has stopped (TURN_DURATION after the stage
    // opens; at once with reduced motion, which does not turn it): what the hatched monster
    // faces. The pivot's place when it holds no camera.
    glm::vec3 CameraRestPosition() const;
    // Ends a hatching: the picture back at rest, the clock restarted, "hasEgg" 0 and the stage
    // closed 3 s later.
    void Reset();
    void DisplayEgglosion(bool mode);

private:
    void UpdateEgg();
    void Hatch();
    void StoreState(int value);
    float Now() const;

    engine::Ref<Egg> _eggMonster;
    float _timer = 0.f;
};

}  // namespace game
