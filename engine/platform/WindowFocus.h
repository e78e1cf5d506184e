// WindowFocus: whether the player's window has the desktop's attention (focused and not
// minimised). The interactive windowed run reports each change as the desktop tells it; listeners
// hear only real changes, in the order they come. `followed` says whether anyone reports at all:
// scripted, headless and test runs never do, so nothing there may wait on a focus that no one
// gives back.
#pragma once

#include "engine/core/Event.h"

namespace engine {

class WindowFocus {
public:
    using FocusEvent = Event<bool>;

    // Whether a player's window reports its focus in this run.
    bool followed() const { return _followed; }
    void SetFollowed(bool followed) { _followed = followed; }

    bool focused() const { return _focused; }
    // The window's focus now; raises onChange(focused) when it differs from the last report.
    void Report(bool focused);
    FocusEvent& onChange() { return _onChange; }

private:
    bool _followed = false;
    bool _focused = true;
    FocusEvent _onChange;
};

}  // namespace engine
