// TimeBar: the safari's count-down bar on the in-game screen. Display starts it; it counts down
// on physics steps while shown, its fill showing the share of time left, and runs its completion
// once, at the step that takes the time to zero, then hides itself. The safari drives it.
#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "game/core/AMenu.h"

namespace engine {
class Image;
}

namespace game {

class TimeBar : public AMenu {
public:
    engine::Ref<engine::Image> fillBar;  // a filled image: the share of time left

    void Fields(engine::FieldVisitor& v) override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // Shows the bar with `time` seconds (from 0) and what to run when they are up.
    void Display(float time, std::function<void()> onComplete);
    // Forgets the completion: the bar then stays shown at zero.
    void Cancel() { _onComplete = nullptr; }

    float timeRemaining() const { return _timeRemaining; }
    float timeMax() const { return _timeMax; }
    // The fill the bar shows: 1 full, 0 empty.
    float fill() const;

private:
    float _timeRemaining = 0.f;
    float _timeMax = 0.f;
    std::function<void()> _onComplete;
};

}  // namespace game
