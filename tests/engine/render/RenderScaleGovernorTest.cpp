// The render scale chosen from frame times: when it steps down and up, in what order, that it
// holds still on steady frames and on the edge, undoes a step down that bought nothing, and never
// leaves its steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/RenderScaleGovernor.h"

using engine::RenderScaleGovernor;

namespace {

struct Change {
    int frame;  // the frame (from 1) whose time made the change
    float scale;
    bool operator==(const Change&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Change& c) {
    return out << "{" << c.frame << ", " << c.scale << "}";
}

// Plays `frames` frames whose times `time` gives for the scale drawn at and the frame's number;
// the changes, in order.
std::vector<Change> Play(RenderScaleGovernor& governor, int frames,
                         const std::function<double(float, int)>& time) {
    std::vector<Change> changes;
    for (int f = 1; f <= frames; ++f) {
        const float before = governor.scale();
        const bool changed = governor.AddFrame(time(before, f));
        EXPECT_EQ(changed, governor.scale() != before) << "frame " << f;
        if (changed) changes.push_back({f, governor.scale()});
    }
    return changes;
}

// A frame that costs a fixed part and a part that grows with the pixels, as the renderer does.
std::function<double(float, int)> Cost(double fixedMs, double fullPixelsMs) {
    return [=](float s, int) { return fixedMs + fullPixelsMs * double(s) * double(s); };
}

TEST(RenderScaleGovernor, FrameTimeSeriesChooseTheirScale) {
    struct Case {
        std::string name;
        int frames;
        std::function<double(float, int)> time;
        std::vector<Change> changes;
    };
    const std::vector<Case> cases = {
        {"fast frames stay sharp", 3000, Cost(2, 6), {}},
        {"a display's own refresh is not late",
         3000,
         [](float, int f) { return 1000.0 / 60.0 + (f % 2 ? 0.3 : -0.3); },
         {}},
        {"one slow frame in four is not the median",
         3000,
         [](float, int f) { return f % 4 ? 9.0 : 80.0; },
         {}},
        {"the bench's fight settles where it fits",
         3000,
         Cost(2, 38),
         {{60, 0.85f}, {120, 0.7f}, {180, 0.6f}}},
        {"slow at any size, each step a little faster: down to the floor and no further",
         6000,
         Cost(20, 40),
         {{60, 0.85f}, {120, 0.7f}, {180, 0.6f}, {240, 0.5f}}},
        {"slow whatever the size: the softer picture is undone, and tried less and less often",
         6000,
         [](float, int) { return 40.0; },
         {{60, 0.85f},
          {120, 1.f},
          {600, 0.85f},
          {660, 1.f},
          {1620, 0.85f},
          {1680, 1.f},
          {3600, 0.85f},
          {3660, 1.f}}},
        {"a step that gains too little is undone to the last one that helped",
         1500,
         [](float s, int) { return 2.0 + 38.0 * double(std::max(s, 0.85f) * std::max(s, 0.85f)); },
         {{60, 0.85f}, {120, 0.7f}, {180, 0.85f}, {660, 0.7f}, {720, 0.85f}}},
        {"a slow start, then fast: back up",
         3000,
         [](float, int f) { return f <= 60 ? 40.0 : 5.0; },
         {{60, 0.85f}, {120, 1.f}}},
        {"the frames it was not told of are left out",
         3000,
         [](float s, int f) {
             return f % 2   ? std::numeric_limits<double>::quiet_NaN()
                    : f % 4 ? -1.0
                            : 20.0 + 40.0 * double(s) * double(s);
         },
         {{240, 0.85f}, {480, 0.7f}, {720, 0.6f}, {960, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderScaleGovernor governor;
        EXPECT_EQ(governor.scale(), 1.f);
        EXPECT_EQ(Play(governor, c.frames, c.time), c.changes);
    }
}

TEST(RenderScaleGovernor, AStepUpUndoneAtOnceIsTriedLessAndLessOften) {
    // Full size is late, every smaller size fast: the guess says try full size again.
    RenderScaleGovernor governor;
    const std::vector<Change> changes =
        Play(governor, 20000, [](float s, int) { return s == 1.f ? 25.0 : 4.0; });
    ASSERT_GE(changes.size(), 6u) << "it never tries full size again";
    for (size_t i = 0; i < changes.size(); ++i)
        EXPECT_EQ(changes[i].scale, i % 2 ? 1.f : 0.85f) << "only between the two top steps";
    // Each try waits twice as long as the one before, up to the longest wait.
    int lastWait = 0;
    for (size_t i = 1; i + 1 < changes.size(); i += 2) {
        const int wait = changes[i].frame - changes[i - 1].frame;
        EXPECT_GE(wait, lastWait) << "try " << i;
        lastWait = wait;
    }
    EXPECT_GE(lastWait, 16 * 60);
    EXPECT_LE(changes.size(), 24u) << "it flickers";
}

TEST(RenderScaleGovernor, AFightThatGrowsLateStepsDownAgainLongAfterAGoodStepUp) {
    RenderScaleGovernor governor;
    // Fast from the start but slow for the first window; late again only much later.
    const auto changes = Play(governor, 2000, [](float s, int f) {
        if (f <= 60) return 40.0;
        return f < 1000 ? 5.0 : 2.0 + 38.0 * double(s) * double(s);
    });
    // Late from frame 1000: the median turns once half the window is late.
    const std::vector<Change> expected = {
        {60, 0.85f}, {120, 1.f}, {1029, 0.85f}, {1089, 0.7f}, {1149, 0.6f}};
    EXPECT_EQ(changes, expected);
}

}  // namespace
