// AThrowable: the base of every item the character can hold and throw (capture cube, potion).
#pragma once

#include "game/core/MVBehaviour.h"

namespace game {

class AThrowable : public MVBehaviour {};

}  // namespace game
