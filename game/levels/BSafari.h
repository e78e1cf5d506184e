// BSafari: a safari entry on the home screen. It works from the stored level `levelUnlock` on:
// white and tappable, or grey with its lock banner below that level. A tap replaces the level's
// map by a new instance of its safari; the game stays at the home screen until Play. While its
// safari is the map waiting for Play the entry shows `bannerChosen`, and a second tap puts the
// level's own map back, so choosing a safari is never a one-way door. The other entries stay:
// a tap on one of them changes the safari chosen.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class Safari;

class BSafari : public MVBehaviour {
public:
    engine::Ref<engine::Button> bSafari;
    engine::AssetRef<Safari> safariMap;
    int levelUnlock = 1;                           // the stored level from which it works
    engine::Ref<engine::GameObject> bannerUnlock;  // shown while it does not
    engine::Ref<engine::GameObject> bannerChosen;  // shown while its safari waits for Play

    void Fields(engine::FieldVisitor& v) override;
    void CheckContent(std::vector<std::string>& errors) const override;
    void Awake() override;
    void LateUpdate() override;

    // Works, shows its banner and takes its tint from the stored level; run at creation and at
    // every display of the home screen.
    void CheckUnlock();
    void GoToSafari();
    // The level's own map in place of the safari, as when the game comes home.
    void LeaveSafari();
    bool unlocked() const;
    // The current map is an instance of this entry's safari.
    bool chosen() const;

private:
    void OnTap();
};

}  // namespace game
