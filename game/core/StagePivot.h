// The camera pivot of a stage (the evolution and hatching stages): set at the world's origin,
// unturned, then turned about the world's vertical once every `secondsPerTurn`, endlessly, until
// its tweens are killed. With reduced motion chosen (access::ReduceMotion) it is only set, and
// stays still.
#pragma once

namespace engine {
class Transform;
}

namespace game {

void TurnStagePivot(engine::Transform* pivot, float secondsPerTurn);

}  // namespace game
