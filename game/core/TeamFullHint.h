// TeamFullHint: the in-game notice that a safari cannot be used as meant: every open team slot
// holds a monster, so a capture has nowhere to go until the player frees one. It follows the
// game every frame (shown in play on a safari while the team has no free slot, gone the moment
// one is freed), so it needs no signal from the team or the map. It stays active itself to
// watch, and shows or hides its `banner`; as a screen it counts as shown while the banner is.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/AMenu.h"

namespace engine {
class GameObject;
}

namespace game {

class TeamFullHint : public AMenu {
public:
    engine::Ref<engine::GameObject> banner;  // the words, above the team panel

    void Fields(engine::FieldVisitor& v) override;
    // Shown with the in-game screen: right from its first frame, not one frame late.
    void OnEnable() override;
    void LateUpdate() override;
    bool shown() const override;

    // Whether the game is at the point the notice is for.
    static bool Applies();
};

}  // namespace game
