// Cam: the camera holder of the scene, reached through the registry entry CAM. The gameplay
// virtual camera it points at arrives with the camera rig.
#pragma once

#include "game/core/MVBehaviour.h"

namespace game {

class Cam : public MVBehaviour {};

}  // namespace game
