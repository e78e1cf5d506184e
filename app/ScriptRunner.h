// ScriptRunner: plays a parsed script against the running scene, frame by frame, through the
// same touch input a finger uses. A command that cannot be carried out (no such button) throws
// ScriptError naming the script line. Before every frame it asks whether the run is to stop (a
// signal, the window's close button) and, if so, ends the script there.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/Script.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace app {

class ScriptRunner {
public:
    // Drawing a frame and saving it as a picture, for windowed runs.
    struct Display {
        std::function<void()> present;  // after each frame: draw it and show it
        std::function<bool(const std::string& file)> screenshot;  // the frame just drawn
    };

    enum class Outcome {
        Finished,  // every command ran
        Quit,      // a `quit` line
        Stopped,   // `stop` answered true
    };

    ScriptRunner(engine::Scene& scene, std::vector<ScriptCommand> commands, std::string label,
                 std::ostream& out, Display display = {}, std::function<bool()> stop = {});
    Outcome Run();
    // Told of each command that acts beside the touches (dump, set-pref), once it is done: what a
    // recording of the run must repeat.
    void SetCommandObserver(std::function<void(const ScriptCommand&)> observer) {
        _observer = std::move(observer);
    }

private:
    struct Stopped {};  // thrown by Frame when the run is to stop, caught by Run

    void Frame();
    // False for `quit`.
    bool RunCommand(const ScriptCommand& cmd);
    void Tap(const ScriptCommand& cmd);
    void PointAt(const ScriptCommand& cmd);
    // A quick press and release of the finger over an object of the world, where it shows.
    void TapOn(const ScriptCommand& cmd);
    engine::GameObject* ShownObject(const ScriptCommand& cmd) const;
    std::string Where(const ScriptCommand& cmd) const;

    engine::Scene& _scene;
    std::vector<ScriptCommand> _commands;
    std::string _label;
    std::ostream& _out;
    Display _display;
    std::function<bool()> _stop;
    std::function<void(const ScriptCommand&)> _observer;
    glm::vec2 _finger{0.f};
    bool _fingerDown = false;
};

}  // namespace app
