#include "game/monsters/LookAtPlayer.h"

#include <spdlog/spdlog.h>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/LookAtConstraint.h"
#include "game/player/Player.h"

namespace game {

void LookAtPlayer::Awake() {
    MVBehaviour::Awake();
    _lookAtConstraintHp =
        engine::Ref<engine::LookAtConstraint>(GetComponent<engine::LookAtConstraint>());
    if (!_lookAtConstraintHp)
        spdlog::error("{}: LookAtPlayer needs a LookAtConstraint on the same object",
                      gameObject()->name);
}

engine::LookAtConstraint* LookAtPlayer::lookAtConstraintHp() const {
    return _lookAtConstraintHp.Get();
}

engine::Transform* LookAtPlayer::Eye() const {
    // The player stands below and in front of the eye: faced from there, a bar beside the path
    // or across a trade's yard turns its edge to the screen.
    if (const engine::CameraRig* rig = engine::CameraRig::Find(*scene()))
        for (engine::Camera* camera : rig->cameras())
            if (camera->isActiveAndEnabled()) return camera->transform();
    Player* p = PLAYER.Get();
    return p ? p->transform() : nullptr;
}

void LookAtPlayer::Start() {
    engine::LookAtConstraint* constraint = lookAtConstraintHp();
    if (!constraint) return;
    engine::Transform* towards = Eye();
    // Source 0 keeps its weight; a constraint without one gets a full-weight source.
    if (constraint->sources.empty()) {
        spdlog::warn("{}: the look-at constraint had no source; one was added", gameObject()->name);
        constraint->AddSource(towards, 1.f);
        return;
    }
    constraint->sources[0].sourceTransform = engine::Ref<engine::Transform>(towards);
}

}  // namespace game
