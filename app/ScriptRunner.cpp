#include "app/ScriptRunner.h"

#include <cmath>

#include <spdlog/spdlog.h>

#include "app/StateDump.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Services.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace app {
namespace {
constexpr float FRAME = 1.f / 60.f;
constexpr int FINGER = 0;
}  // namespace

ScriptRunner::ScriptRunner(engine::Scene& scene, std::vector<ScriptCommand> commands, std::string label,
                           std::ostream& out, Display display)
    : _scene(scene), _commands(std::move(commands)), _label(std::move(label)), _out(out),
      _display(std::move(display)) {}

std::string ScriptRunner::Where(const ScriptCommand& cmd) const {
    return _label + ":" + std::to_string(cmd.line);
}

void ScriptRunner::Frame() {
    _scene.Tick(FRAME);
    if (_display.present) _display.present();
}

void ScriptRunner::Tap(const ScriptCommand& cmd) {
    const std::string& name = cmd.args[0];
    const bool isPath = name.find('/') != std::string::npos;
    engine::Button* found = nullptr;
    for (engine::GameObject* o : _scene.AllObjects()) {
        if (!o->activeInHierarchy()) continue;
        auto* button = o->GetComponent<engine::Button>();
        if (!button || !button->isActiveAndEnabled()) continue;
        const std::string path = o->transform()->Path();
        const bool matches = isPath ? (path == name || (path.size() > name.size() &&
                                                        path.compare(path.size() - name.size(), name.size(), name) == 0 &&
                                                        path[path.size() - name.size() - 1] == '/'))
                                    : o->name == name;
        if (matches) {
            found = button;
            break;
        }
    }
    if (!found) throw ScriptError(Where(cmd) + ": no shown button '" + name + "'");
    auto* rect = found->GetComponent<engine::RectTransform>();
    if (!rect) throw ScriptError(Where(cmd) + ": the button '" + name + "' has no screen rectangle");
    const glm::vec2 at = rect->screenRect().center();
    engine::Input::Down(FINGER, at.x, at.y);
    Frame();
    engine::Input::Up(FINGER, at.x, at.y);
    Frame();
}

void ScriptRunner::Run() {
    // The script begins once the game has started (its first frame ran), as a player would.
    Frame();
    for (const ScriptCommand& cmd : _commands) {
        if (cmd.name == "wait") {
            // Whole frames: a run repeats exactly whatever the clock's rounding.
            const long frames = std::lround(cmd.a / FRAME);
            for (long i = 0; i < frames && !_scene.quitting(); ++i) Frame();
        } else if (cmd.name == "frames") {
            for (long i = 0; i < static_cast<long>(cmd.a); ++i) Frame();
        } else if (cmd.name == "tap") {
            Tap(cmd);
        } else if (cmd.name == "down") {
            _finger = {float(cmd.a), float(cmd.b)};
            _fingerDown = true;
            engine::Input::Down(FINGER, _finger.x, _finger.y);
        } else if (cmd.name == "move") {
            if (!_fingerDown) throw ScriptError(Where(cmd) + ": 'move' needs the finger down first");
            _finger = {float(cmd.a), float(cmd.b)};
            engine::Input::Move(FINGER, _finger.x, _finger.y);
        } else if (cmd.name == "up") {
            if (!_fingerDown) throw ScriptError(Where(cmd) + ": 'up' needs the finger down first");
            _fingerDown = false;
            engine::Input::Up(FINGER, _finger.x, _finger.y);
        } else if (cmd.name == "drag") {
            if (!_fingerDown) throw ScriptError(Where(cmd) + ": 'drag' needs the finger down first");
            const int steps = std::max(1, static_cast<int>(std::lround(cmd.c / FRAME)));
            const glm::vec2 step(float(cmd.a) / steps, float(cmd.b) / steps);
            for (int i = 0; i < steps; ++i) {
                _finger += step;
                engine::Input::Move(FINGER, _finger.x, _finger.y);
                Frame();
            }
        } else if (cmd.name == "set-pref") {
            engine::PrefsStore& prefs = engine::Services::Prefs();
            if (cmd.args[1] == "int")
                prefs.SetInt(cmd.args[0], static_cast<int>(cmd.a));
            else if (cmd.args[1] == "float")
                prefs.SetFloat(cmd.args[0], static_cast<float>(cmd.a));
            else
                prefs.SetString(cmd.args[0], cmd.args[2]);
        } else if (cmd.name == "dump") {
            _out << DumpState(_scene).dump() << std::endl;
        } else if (cmd.name == "screenshot") {
            if (!_display.screenshot)
                spdlog::warn("{}: screenshot is for windowed runs; ignored", Where(cmd));
            else if (!_display.screenshot(cmd.args[0]))
                throw ScriptError(Where(cmd) + ": cannot write the screenshot '" + cmd.args[0] + "'");
        } else if (cmd.name == "quit") {
            return;
        }
    }
}

}  // namespace app
