#include "game/core/StagePivot.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/framework/Access.h"

namespace game {

void TurnStagePivot(engine::Transform* pivot, float secondsPerTurn) {
    if (!pivot) return;
    pivot->SetPosition(glm::vec3(0.f));
    pivot->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    engine::Tweens::Kill(pivot);
    // Reduced motion: the stage is watched from a camera that stays put.
    if (game::access::ReduceMotion()) return;
    engine::Tweens::RotateAround(pivot, glm::vec3(0, 1, 0), 360.f, secondsPerTurn,
                                 engine::AxisSpace::World)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1);
}

}  // namespace game
