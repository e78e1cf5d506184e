/*
 * Binds the three switches to their scene field names, after the base class's own fields.
 */
#include "game/framework/MVConfig.h"

namespace game {

void MVConfig::Fields(engine::FieldVisitor& v) {
    MVBehaviour::Fields(v);
    v("SoundEffect", SoundEffect);
    v("SoundMusic", SoundMusic);
    v("Vibration", Vibration);
}

}  // namespace game
