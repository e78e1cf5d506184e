/*
 * Passes focus changes on, storing each before listeners hear it.
 */
#include "engine/platform/WindowFocus.h"

namespace engine {

void WindowFocus::Report(bool focused) {
    if (focused == _focused) return;
    _focused = focused;
    _onChange.Invoke(focused);
}

}  // namespace engine
