/*
 * Registration hook with an empty body: calling it changes nothing.
 */
#include "engine/input/InputComponents.h"

namespace engine {

void RegisterInputComponents() {}

}  // namespace engine
