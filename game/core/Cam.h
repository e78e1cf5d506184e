// Cam: the camera holder of the scene, reached through the registry entry CAM. `mvCamera` is the
// gameplay virtual camera: the one carried by the player's current character.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class VirtualCamera;
}

namespace game {

class Cam : public MVBehaviour {
public:
    engine::Ref<engine::VirtualCamera> mvCamera;

    void Fields(engine::FieldVisitor& v) override;
    // mvCamera = the first virtual camera on the player's character or below it.
    void ResetCam();
};

}  // namespace game
