// ScriptRunner: plays a parsed script against the running scene, frame by frame, through the
// same touch input a finger uses. A command that cannot be carried out (no such button) throws
// ScriptError naming the script line.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/Script.h"

namespace engine {
class Scene;
}

namespace app {

class ScriptRunner {
public:
    // Drawing a frame and saving it as a picture, for windowed runs.
    struct Display {
        std::function<void()> present;  // after each frame: draw it and show it
        std::function<bool(const std::string& file)> screenshot;  // the frame just drawn
    };

    ScriptRunner(engine::Scene& scene, std::vector<ScriptCommand> commands, std::string label,
                 std::ostream& out, Display display = {});
    // Runs every command; false when the script asked to quit before its end.
    void Run();

private:
    void Frame();
    void Tap(const ScriptCommand& cmd);
    void PointAt(const ScriptCommand& cmd);
    std::string Where(const ScriptCommand& cmd) const;

    engine::Scene& _scene;
    std::vector<ScriptCommand> _commands;
    std::string _label;
    std::ostream& _out;
    Display _display;
    glm::vec2 _finger{0.f};
    bool _fingerDown = false;
};

}  // namespace app
