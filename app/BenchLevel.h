// The level that --bench-frames and the simulation benchmark play: the first map of the home
// screen, started as the play button starts it, with six team monsters placed against six wild
// ones (the step's own and more), so that the frames timed hold a real fight; and the report of
// the times measured.
#pragma once

#include <vector>

namespace engine {
class Scene;
class Window;
}  // namespace engine

namespace app {

// Call once the home screen is up (after the first frame).
void StartBenchLevel(engine::Scene& scene);
// Prints the median and 95th percentile of `frameMs` (milliseconds) to standard output, with the
// render scale the last frame was drawn at and whether it was chosen from the frame times.
void PrintFrameTimes(std::vector<double> frameMs, const engine::Window& window, float renderScale,
                     bool chosen);

}  // namespace app
