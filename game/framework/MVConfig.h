// MVConfig: the product's feature switches for the framework services, set once in the scene on
// the framework root. A switch that is off removes the feature whatever the player chose: no
// sound effect, no music or no vibration at all.
#pragma once

#include "engine/assets/FieldVisitor.h"
#include "game/core/MVBehaviour.h"

namespace game {

class MVConfig : public MVBehaviour {
public:
    // The framework's own version, shown after the game's on the settings overlay.
    static constexpr const char* FRAMEWORK_VERSION = "1.4.0";

    bool SoundEffect = true;
    bool SoundMusic = true;
    bool Vibration = true;

    void Fields(engine::FieldVisitor& v) override;
};

}  // namespace game
