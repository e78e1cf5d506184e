/*
 * Makes Animator known to the component registry under the name "Animator".
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents() {
    ComponentRegistry::Instance().Register<Animator>("Animator");
}

}  // namespace engine
