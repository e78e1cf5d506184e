// Touch: one finger on the screen as the input module sees it, in screen pixels (x to the right,
// y upward, origin at the bottom-left corner). A touch is a plain value: handlers receive a copy
// describing one change (the finger went down, moved, lifted or was cancelled by the platform).
#pragma once

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.f};          // where the finger is after this change
    glm::vec2 previousPosition{0.f};  // where it was before this change
    glm::vec2 startPosition{0.f};     // where it went down
    double startTime = 0;  // real seconds (scene unscaled time) of the frame it went down
    bool claimed = false;  // kept by a claimer (the user interface): gestures never see it

    glm::vec2 delta() const { return position - previousPosition; }
};

}  // namespace engine
