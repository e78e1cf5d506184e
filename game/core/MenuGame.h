// MenuGame: the in-game screen: the back button (the level is abandoned and rebuilt), the safari's
// time bar and the trainer banner, which their features show and hide. The back button follows
// the current map every frame: it is away while the map cannot be left (Map::CanLeave), so a tap
// can never abandon a swap or a battle already won. Left-handed, it is mirrored to the top right
// (see Handedness.h).
#pragma once

#include "engine/core/Ref.h"
#include "game/core/AMenu.h"
#include "game/core/Handedness.h"
#include "game/core/TimeBar.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class MenuGame : public AMenu {
public:
    engine::Ref<engine::Button> bBack;
    engine::Ref<TimeBar> timeBanner;
    engine::Ref<engine::GameObject> trainerBanner;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Display() override;
    void LateUpdate() override;
    void OnDestroyNotQuitting() override;
    // The back button on the side the stored handedness asks for.
    void ApplyHandedness();
    // The back button shown exactly while the current map may be left.
    void ApplyBack();

private:
    HandedBox _back;
};

}  // namespace game
