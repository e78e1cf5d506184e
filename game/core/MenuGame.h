// MenuGame: the in-game screen: the back button (the level is abandoned and rebuilt), the safari's
// time bar and the trainer banner, which their features show and hide. Left-handed, the back
// button is mirrored to the top right (see Handedness.h).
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
    void OnDestroyNotQuitting() override;
    // The back button on the side the stored handedness asks for.
    void ApplyHandedness();

private:
    HandedBox _back;
};

}  // namespace game
