// BSafari: a safari entry on the home screen. It works from the stored level `levelUnlock` on:
// white and tappable, or grey with its lock banner below that level. A tap replaces the
// level's map by a new instance of its safari; the game stays at the home screen until Play.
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
    int levelUnlock = 1;                          // the stored level from which it works
    engine::Ref<engine::GameObject> bannerUnlock;  // shown while it does not

    void Fields(engine::FieldVisitor& v) override;
    void CheckContent(std::vector<std::string>& errors) const override;
    void Awake() override;

    // Works, shows its banner and takes its tint from the stored level; run at creation and at
    // every display of the home screen.
    void CheckUnlock();
    void GoToSafari();
    bool unlocked() const;
};

}  // namespace game
