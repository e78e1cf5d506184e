/*
 * Counts the time down in FixedUpdate and draws it in LateUpdate as the share of the starting
 * time.
 */
#include "game/core/TimeBar.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace game {

void TimeBar::Fields(engine::FieldVisitor& v) {
    v("fillBar", fillBar);
}

void TimeBar::Display(float time, std::function<void()> onComplete) {
    AMenu::Display();
    // NaN, infinite and negative times all become 0.
    const float t = std::isfinite(time) ? std::max(time, 0.f) : 0.f;
    _timeRemaining = t;
    _timeMax = t;
    _onComplete = std::move(onComplete);
}

void TimeBar::FixedUpdate() {
    if (!(_timeRemaining > 0.f)) return;
    _timeRemaining -= time().fixedDeltaTime;
    if (_timeRemaining > 0.f || !_onComplete) return;
    // Taken first: the completion may hide the bar or display it again.
    std::function<void()> done = std::move(_onComplete);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly for the
    // test above.
    _onComplete = nullptr;
    done();
    Hide();
}

void TimeBar::LateUpdate() {
    // With 10 seconds asked and 2.5 left the fill is 0.25. Testing the maximum avoids a division
    // by zero before the first Display.
    if (_timeMax > 0.f && _timeRemaining >= 0.f)
        if (engine::Image* bar = fillBar.Get()) bar->SetFillAmount(_timeRemaining / _timeMax);
}

float TimeBar::fill() const {
    const engine::Image* bar = fillBar.Get();
    return bar ? bar->fillAmount() : 0.f;
}

}  // namespace game
