// Player: the trainer the person plays, reached through the registry entry PLAYER. Aiming,
// throwing and the team arrive with their own components.
#pragma once

#include "game/core/MVBehaviour.h"

namespace game {

class Player : public MVBehaviour {};

}  // namespace game
