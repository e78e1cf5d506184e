// Input: the front door for finger events and touch queries, aimed at the active scene's
// TouchInput. The window and the script runner call Down/Move/Up as the platform reports
// fingers; game code may ask which fingers are down. Without an active live scene, events are
// dropped with a log line (nothing could ever read them).
#pragma once

#include <optional>

#include "engine/input/Touch.h"

namespace engine {

class Input {
public:
    // Screen pixels: x right, y up, origin bottom-left. Applied at the start of the next frame.
    static void Down(int fingerId, float x, float y);
    static void Move(int fingerId, float x, float y);
    static void Up(int fingerId, float x, float y);
    static void Cancel(int fingerId);

    // Fingers down in the active scene as of the current frame.
    static int touchCount();
    // The touch at `index` (0 .. touchCount() - 1); none when out of range.
    static std::optional<Touch> GetTouch(int index);
};

}  // namespace engine
