// RenderScaleGovernor: chooses, from the times frames take, the share of the picture's pixels the
// 3D world is drawn at, so that a slow machine keeps a smooth game at a softer picture. It knows
// nothing of GL or clocks: it is handed each frame's time and answers with the scale to draw at.
//
// It starts at full size and moves between a few fixed steps, one step at a time. It steps down
// when the median of the last frames at the current step is over the budget (by a margin: a
// display's own refresh, 16.67 ms, must not count as late), and steps up when the frames are so
// fast that even with the pixels of the next step up (the time taken as growing with the pixels,
// which overestimates it) they would stay well under the budget. A decision needs a full window of
// frames at the step it judges, so every change waits for frames drawn at the new step. A step up
// that had to be undone at once makes the next try wait twice as long, so a scale on the edge
// does not flicker. A step down that did not make the frames faster is undone (their time is
// then not in the pixels, and a softer picture buys nothing); it is tried again after a long
// wait, each twice as long as the one before.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace engine {

class RenderScaleGovernor {
public:
    // The scales it chooses from, largest first; the last is the floor.
    static constexpr std::array<float, 5> STEPS{1.f, 0.85f, 0.7f, 0.6f, 0.5f};

    struct Settings {
        double budgetMs = 1000.0 / 60.0;  // the time a frame may take
        int window = 60;                  // frames whose median is judged
        double lateFactor = 1.1;          // a median over budget * this steps down
        double fastFactor = 0.6;          // the next step up's guess under budget * this steps up
        double gainFactor = 0.9;          // a step down must bring the median under this share
                                          // of the one at the step before, or it is undone
        int longestWait = 64;             // windows, at most, between tries of a step
        int firstDownWait = 8;            // windows before a step down that was undone is
                                          // tried again (the scene seldom changes sooner)
    };

    RenderScaleGovernor() : RenderScaleGovernor(Settings{}) {}
    explicit RenderScaleGovernor(const Settings& settings);

    // Counts a frame drawn at scale() that took `ms` milliseconds; true when scale() has changed
    // for the frames to come. A time that is not a finite number of 0 or more is left out.
    bool AddFrame(double ms);
    float scale() const { return STEPS[_step]; }

private:
    double Median();

    Settings _settings;
    size_t _step = 0;
    std::vector<double> _recent;  // the last frames at this step, oldest overwritten first
    size_t _next = 0;
    std::vector<double> _sorted;  // scratch for the median
    int _framesAtStep = 0;
    int _upWait;                 // frames at a step before a step up is tried
    int _downWait = 0;           // frames at a step before a step down is tried
    bool _cameUp = false;        // the last change was a step up that may be undone
    bool _cameDown = false;      // the last change was a step down, not judged yet
    double _medianBefore = 0.0;  // at the step the last step down left
};

}  // namespace engine
