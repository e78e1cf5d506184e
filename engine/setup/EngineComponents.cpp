/*
 * Fills the shared ComponentRegistry with component types, each under a name equal to its class
 * name. Physics and navigation types are registered here one by one; the other modules are reached
 * through their own register functions.
 */
#include "engine/setup/EngineComponents.h"

#include "engine/anim/AnimComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioComponents.h"
#include "engine/camera/CameraComponents.h"
#include "engine/fx/FxComponents.h"
#include "engine/graphics/GraphicsComponents.h"
#include "engine/input/InputComponents.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiComponents.h"

namespace engine {

void RegisterEngineComponents() {
    auto& r = ComponentRegistry::Instance();
    // These types have no register function in the list below, so each one needs its own line
    // here.
    r.Register<Rigidbody>("Rigidbody");
    r.Register<BoxCollider>("BoxCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<MeshCollider>("MeshCollider");
    r.Register<NavMeshSurface>("NavMeshSurface");
    r.Register<NavMeshAgent>("NavMeshAgent");
    RegisterGraphicsComponents();
    RegisterAnimComponents();
    RegisterFxComponents();
    RegisterCameraComponents();
    RegisterInputComponents();
    RegisterUiComponents();
    RegisterAudioComponents();
}

}  // namespace engine
