// TweenState: one running tween as the tween system keeps it: its target, timing, curve, loops,
// callbacks, and the two closures that read its start values and write its values. Handles
// (Tween) point at it weakly, so it is freed as soon as the system drops it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType {
    Restart,  // every loop plays from the start value again
    Yoyo,     // every other loop plays backwards, towards the start value
};
constexpr std::array<std::string_view, 2> EnumNames(LoopType) {
    return {"Restart", "Yoyo"};
}

struct TweenState {
    Ref<Object> target;  // the tween lives only while this does
    float duration = 0.f;
    float delay = 0.f;
    Ease ease = Ease::Default;
    int loops = 1;  // negative: endless
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    uint64_t createdFrame = 0;

    // Reads the start values when the tween begins (after its delay); false when what it writes
    // is gone, which ends the tween silently.
    std::function<bool()> begin;
    // Writes the values for eased progress p (0 start, 1 end; back and elastic curves leave that
    // range).
    std::function<void(float)> apply;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    double elapsed = 0;  // seconds since creation, delay included
    bool started = false;
    bool finished = false;  // completed or killed: never writes or calls back again

    // Alive: not finished and its target still exists.
    bool Alive() const { return !finished && target.Get() != nullptr; }
    // Moves the tween on by `dt` seconds, writing its value and completing it when its time is up.
    void Advance(float dt);
    // Jumps to the end value (the end of the last loop; the end of the first for endless loops),
    // then calls OnComplete once.
    void Complete();
    // Stops where it is, without writing or calling back.
    void Kill() { finished = true; }

private:
    bool Begin();
    void WriteAt(float raw);
    void Finish(float raw);
};

}  // namespace engine
