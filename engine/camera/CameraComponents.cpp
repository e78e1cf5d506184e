/*
 * Enters both camera component types in the shared registry, each under a string equal to its
 * class name.
 */
#include "engine/camera/CameraComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"

namespace engine {

void RegisterCameraComponents() {
    auto& r = ComponentRegistry::Instance();
    r.Register<Camera>("Camera");
    r.Register<VirtualCamera>("VirtualCamera");
}

}  // namespace engine
