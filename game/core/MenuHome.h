// MenuHome: the home screen. Play starts the level built for the stored level; the settings
// button opens the framework's settings overlay; the safari entries sit below `tSafaris`. While
// it shows, the framework's network banner follows the machine's connection.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/AMenu.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace game {

class NoInternetManager;

class MenuHome : public AMenu {
public:
    engine::Ref<engine::Button> bPlay;
    engine::Ref<engine::Button> bSetting;
    engine::Ref<engine::Transform> tSafaris;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Display() override;
    void LateUpdate() override;

private:
    // Locks or unlocks each safari card for the stored level.
    void CheckSafaris();

    engine::Ref<NoInternetManager> _network;  // found once, not searched every frame
    int _checkedLevel = 0;                    // the level the cards were last checked for
};

}  // namespace game
