// Recording a run and playing one back (--record, --replay). The recorder watches the scene's
// touch input, which sees every frame begin with its time step and the finger events applied,
// whoever fed them (the window, a script); the script tells it of its store writes and dumps.
// Playing back ticks the scene with the recorded steps, feeds the recorded fingers at the same
// frames, and compares the final state with the recorded one.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>

#include "app/Recording.h"
#include "app/Script.h"

namespace engine {
class Scene;
}

namespace app {

class Recorder {
public:
    // Writes the header to `file` (opened here; RecordingError when it cannot be).
    Recorder(const std::filesystem::path& file, const RecordingHeader& header);
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();

    // From now on every frame of `scene` is recorded, and each change of the window's focus
    // (which pauses the game) where it happened.
    void Attach(engine::Scene& scene);
    // A script command that acted beside the touches.
    void OnScriptCommand(const ScriptCommand& cmd);
    // The final state; nothing is recorded after it.
    void Finish(engine::Scene& scene);

private:
    std::ofstream _out;
    RecordingWriter _writer;
    bool _finished = false;
    int _width = 0, _height = 0;  // the screen as last recorded
    uint64_t _focusListener = 0;
};

enum class ReplayOutcome {
    Matches,
    Differs,
    Unfinished,  // the recording has no final state (its run was killed)
    Stopped,     // a signal or the window stopped the replay
};

struct ReplayDisplay {
    std::function<void()> present;  // after each frame, in the window
    std::function<bool()> stop;     // asked before each frame
};

// Plays `recording` on `scene` (loaded, with the recorded seed and store in place) and prints
// the verdict to `out`.
ReplayOutcome PlayRecording(const Recording& recording, engine::Scene& scene, std::ostream& out,
                            const ReplayDisplay& display = {});

}  // namespace app
