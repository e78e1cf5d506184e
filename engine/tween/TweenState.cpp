/*
 * Steps one tween through its life. Advance adds time, waits out the delay, has Begin read the
 * start values once, then turns the time into raw progress for WriteAt to ease and write. Finish
 * makes the last write and marks the tween finished before calling back.
 */
#include "engine/tween/TweenState.h"

#include <cmath>

namespace engine {

bool TweenState::Begin() {
    if (started) return true;
    started = true;
    if (begin && !begin()) {
        finished = true;
        return false;
    }
    return true;
}

void TweenState::WriteAt(float raw) {
    if (apply) apply(Evaluate(ease, raw));
    if (onUpdate && target.Get()) onUpdate();
}

void TweenState::Finish(float raw) {
    WriteAt(raw);
    finished = true;
    // Moved out first: the callback may kill or complete this very tween again.
    auto callback = std::move(onComplete);
    onComplete = nullptr;
    if (callback && target.Get()) callback();
}

void TweenState::Advance(float dt) {
    if (finished) return;
    elapsed += dt;
    if (elapsed < delay) return;
    if (!Begin()) return;
    const double play = elapsed - delay;
    const bool endless = loops < 0;
    const int count = std::max(loops, 1);
    if (duration <= 0.f) {
        // Nothing to interpolate: the end value at once; endless loops hold it until killed.
        if (endless)
            WriteAt(1.f);
        else
            Finish(loopType == LoopType::Yoyo && (count - 1) % 2 == 1 ? 0.f : 1.f);
        return;
    }
    // A yoyo with an even count ends on a backward loop: for 2 loops (2 - 1) % 2 is 1, so the last
    // write is at 0.
    if (!endless && play >= double(duration) * count) {
        Finish(loopType == LoopType::Yoyo && (count - 1) % 2 == 1 ? 0.f : 1.f);
        return;
    }
    // With duration 2 and play 5, loop is 2 and raw is 0.5.
    const double loop = std::floor(play / duration);
    float raw = float((play - loop * duration) / duration);
    if (loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0) raw = 1.f - raw;
    WriteAt(raw);
}

void TweenState::Complete() {
    if (finished) return;
    // Needed even during the delay, as apply may rely on the start values.
    if (!Begin()) return;
    const int count = std::max(loops, 1);
    Finish(loops > 0 && loopType == LoopType::Yoyo && (count - 1) % 2 == 1 ? 0.f : 1.f);
}

}  // namespace engine
