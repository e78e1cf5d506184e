/*
 * Frame times fill a ring of one window, and once it is full each further valid frame is judged by
 * the ring's median. An unjudged step down is settled first, then lateness, then room to step up,
 * so a call moves at most one step. A move empties the ring and restarts the frame count that the
 * waits are measured against.
 */
#include "engine/render/RenderScaleGovernor.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderScaleGovernor::RenderScaleGovernor(const Settings& settings)
    : _settings(settings), _upWait(std::max(settings.window, 1)) {
    // At least 1, since the ring index is taken modulo the window and Median needs an element.
    _settings.window = std::max(_settings.window, 1);
    _settings.longestWait = std::max(_settings.longestWait, 1);
    _settings.firstDownWait = std::max(_settings.firstDownWait, 1);
    _recent.reserve(static_cast<size_t>(_settings.window));
    _sorted.reserve(static_cast<size_t>(_settings.window));
}

double RenderScaleGovernor::Median() {
    // Sorting a copy keeps the ring's overwrite order; an even count yields the upper middle
    // value.
    _sorted = _recent;
    const auto middle = _sorted.begin() + static_cast<std::ptrdiff_t>(_sorted.size() / 2);
    std::nth_element(_sorted.begin(), middle, _sorted.end());
    return *middle;
}

bool RenderScaleGovernor::AddFrame(double ms) {
    if (!std::isfinite(ms) || ms < 0.0) return false;
    const size_t window = static_cast<size_t>(_settings.window);
    if (_recent.size() < window) {
        _recent.push_back(ms);
    } else {
        _recent[_next] = ms;
    }
    _next = (_next + 1) % window;
    ++_framesAtStep;
    if (_recent.size() < window) return false;

    const double median = Median();
    const int longest = _settings.longestWait * _settings.window;
    int move = 0;
    bool undo = false;
    if (_cameDown) {
        // The first full window at a lower step tells whether it helped.
        _cameDown = false;
        if (median > _medianBefore * _settings.gainFactor) {
            move = -1;
            undo = true;
            // With the defaults, failed tries wait 480 frames, then 960, up to 3840.
            _downWait = std::min(
                std::max(_downWait * 2, _settings.firstDownWait * _settings.window), longest);
        } else {
            _downWait = 0;
        }
    }
    const bool late = median > _settings.budgetMs * _settings.lateFactor;
    if (move == 0 && late && _step + 1 < STEPS.size()) {
        if (_framesAtStep >= _downWait) {
            move = 1;
            // Up and straight back down: that step is out of reach for now, try it less often.
            if (_cameUp && _framesAtStep <= 2 * _settings.window)
                _upWait = std::min(_upWait * 2, longest);
        }
    } else if (move == 0 && _step > 0 && _framesAtStep >= _upWait) {
        // Pixels grow with the square of the scale: from 0.85 to 1 the time is multiplied by about
        // 1.38, so the default 10 ms limit needs a median under about 7.2 ms.
        const double grow = STEPS[_step - 1] / STEPS[_step];
        if (median * grow * grow < _settings.budgetMs * _settings.fastFactor) move = -1;
    }
    if (move == 0) return false;
    _step = move > 0 ? _step + 1 : _step - 1;
    // An undo is not a try upwards, so stepping down after it leaves _upWait alone.
    _cameUp = move < 0 && !undo;
    _cameDown = move > 0;
    _medianBefore = median;
    _recent.clear();
    _next = 0;
    _framesAtStep = 0;
    return true;
}

}  // namespace engine
