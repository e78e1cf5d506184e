/*
 * Carries out parsed script commands by feeding touches to engine::Input and ticking the scene in
 * fixed steps. Run plays one frame, then passes the commands in order to RunCommand, which does
 * the simple ones itself and hands those that look for an object to Tap, TapOn and PointAt. Every
 * tick goes through Frame, which throws Stopped when the run is to end, so loops at any depth
 * unwind to Run. _finger and _fingerDown carry a held touch from one command to the next: down or
 * point-at starts it, up ends it.
 */
#include "app/ScriptRunner.h"

#include <cmath>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "app/Finger.h"
#include "app/StateDump.h"
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Services.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace app {
namespace {
// Each tick gets this same step, not measured time, so the frame count of a script does not depend
// on the machine's speed.
constexpr float FRAME = 1.f / 60.f;
constexpr int FINGER = 0;
}  // namespace

// The scene and the output stream are held by reference and must outlive the runner. The callbacks
// may be left empty: each is tested before it is called.
ScriptRunner::ScriptRunner(engine::Scene& scene, std::vector<ScriptCommand> commands,
                           std::string label, std::ostream& out, Display display,
                           std::function<bool()> stop)
    : _scene(scene),
      _commands(std::move(commands)),
      _label(std::move(label)),
      _out(out),
      _display(std::move(display)),
      _stop(std::move(stop)) {}

std::string ScriptRunner::Where(const ScriptCommand& cmd) const {
    return _label + ":" + std::to_string(cmd.line);
}

void ScriptRunner::Frame() {
    // Asked before the tick, so no further frame runs once a stop is wanted.
    if (_stop && _stop()) throw Stopped{};
    _scene.Tick(FRAME);
    if (_display.present) _display.present();
}

namespace {

// An object's name, or with a '/' the end of its path from the scene root (MenuWin/bNext).
bool Names(const engine::GameObject& o, const std::string& name) {
    if (name.find('/') == std::string::npos) return o.name == name;
    const std::string path = o.transform()->Path();
    // For MenuWin/bNext (13 characters) the path UI/MenuWin/bNext (16) matches, as the character
    // at 16 - 13 - 1 = 2 is a '/'. UI/MyMenuWin/bNext ends the same way but has a 'y' in that
    // place, so it does not match.
    return path == name || (path.size() > name.size() &&
                            path.compare(path.size() - name.size(), name.size(), name) == 0 &&
                            path[path.size() - name.size() - 1] == '/');
}

}  // namespace

void ScriptRunner::Tap(const ScriptCommand& cmd) {
    const std::string& name = cmd.args[0];
    engine::Button* found = nullptr;
    // The first match in scene order wins; a hidden or disabled button of the same name is passed
    // over.
    for (engine::GameObject* o : _scene.AllObjects()) {
        if (!o->activeInHierarchy()) continue;
        auto* button = o->GetComponent<engine::Button>();
        if (button && button->isActiveAndEnabled() && Names(*o, name)) {
            found = button;
            break;
        }
    }
    if (!found) throw ScriptError(Where(cmd) + ": no shown button '" + name + "'");
    const std::optional<glm::vec2> centre = ButtonCentre(*found);
    if (!centre)
        throw ScriptError(Where(cmd) + ": the button '" + name + "' has no screen rectangle");
    const glm::vec2 at = *centre;
    spdlog::debug("script: tap {} at {:.0f} {:.0f}", name, at.x, at.y);
    // Press and release go in separate frames, so the scene ticks once with the finger down.
    engine::Input::Down(FINGER, at.x, at.y);
    Frame();
    engine::Input::Up(FINGER, at.x, at.y);
    Frame();
}

// Gives the first active match in scene order and never null: with no match it throws, wording the
// message for the command that asked.
engine::GameObject* ScriptRunner::ShownObject(const ScriptCommand& cmd) const {
    for (engine::GameObject* o : _scene.AllObjects())
        if (o->activeInHierarchy() && Names(*o, cmd.args[0])) return o;
    const char* verb = cmd.name == "tap-on" ? "tap on" : "point at";
    throw ScriptError(Where(cmd) + ": no object '" + cmd.args[0] + "' to " + verb);
}

void ScriptRunner::TapOn(const ScriptCommand& cmd) {
    if (_fingerDown) throw ScriptError(Where(cmd) + ": 'tap-on' needs the finger up first");
    const engine::GameObject* target = ShownObject(cmd);
    const engine::Camera* camera = engine::Camera::main();
    const glm::vec3 at = camera ? camera->WorldToScreenPoint(AimPoint(*target)) : glm::vec3(0.f);
    const float w = static_cast<float>(engine::Services::ScreenWidth());
    const float h = static_cast<float>(engine::Services::ScreenHeight());
    // A point behind the camera can still fall inside the width and height, so the depth in z is
    // tested too.
    if (!camera || at.z <= 0.f || at.x < 0.f || at.y < 0.f || at.x > w || at.y > h)
        throw ScriptError(Where(cmd) + ": '" + cmd.args[0] + "' is not on the screen");
    spdlog::debug("script: tap-on {} at {:.0f} {:.0f}", cmd.args[0], at.x, at.y);
    engine::Input::Down(FINGER, at.x, at.y);
    Frame();
    engine::Input::Up(FINGER, at.x, at.y);
    Frame();
}

// Turns the character by repeated correction: ask DragToward for the drag still needed, move the
// finger by it, run a frame, ask again. A finger already down is used from where it is, and it
// stays down on return, so the script lifts it with up.
void ScriptRunner::PointAt(const ScriptCommand& cmd) {
    const std::string& name = cmd.args[0];
    engine::GameObject* target = ShownObject(cmd);
    game::Player* player = game::MVBehaviour::PLAYER.Get();
    if (!player || !player->character())
        throw ScriptError(Where(cmd) + ": there is no character to turn");
    if (!_fingerDown) {
        // Away from the team panel and the corner buttons.
        _finger = {engine::Services::ScreenWidth() * 0.5f, engine::Services::ScreenHeight() * 0.5f};
        _fingerDown = true;
        engine::Input::Down(FINGER, _finger.x, _finger.y);
        Frame();
    }
    // An item on its way to the hand decides the aim (a laser's line or a throw's heading): it is
    // waited for, a fetch taking half a second.
    for (int frame = 0; frame < 60 && player->state() == game::Player::States::ChangingItem;
         ++frame)
        Frame();
    const engine::Ref<engine::GameObject> targetRef(target);
    const float degreesPerPixel = DegreesPerPixel();
    // Degrees: well inside a monster seen across a platform, and loose enough to settle on a
    // target that walks.
    constexpr float CLOSE_ENOUGH = 0.25f;
    constexpr float MAX_STEP = 40.f;  // pixels per frame, as a quick drag
    // 600 frames are ten seconds at 60 a second; a target that cannot be reached ends in the error
    // below instead of an endless loop.
    for (int frame = 0; frame < 600; ++frame) {
        engine::GameObject* t = targetRef.Get();
        const std::optional<glm::vec2> drag = t ? DragToward(AimPoint(*t)) : std::nullopt;
        if (!drag)
            throw ScriptError(Where(cmd) + ": '" + name +
                              "' or the character went away while aiming");
        glm::vec2 step = *drag;
        // The drag is in pixels and the limit in degrees. At 0.1 degrees a pixel, 2 pixels left on
        // each axis is 0.2 degrees and ends the aiming, while 3 pixels is 0.3 and goes on.
        if (std::abs(step.x * degreesPerPixel) < CLOSE_ENOUGH &&
            std::abs(step.y * degreesPerPixel) < CLOSE_ENOUGH)
            return;
        const float length = glm::length(step);
        // Both axes shrink together, which keeps the heading: (60, 80) is 100 pixels long and
        // becomes (24, 32), 40 long.
        if (length > MAX_STEP) step *= MAX_STEP / length;
        _finger += step;
        engine::Input::Move(FINGER, _finger.x, _finger.y);
        Frame();
    }
    const glm::vec3 e =
        player->character() ? player->character()->transform()->localEulerAngles() : glm::vec3(0.f);
    throw ScriptError(Where(cmd) + ": the character could not be turned towards '" + name +
                      "' (it stays at " + std::to_string(e.x) + ", " + std::to_string(e.y) +
                      " degrees)");
}

ScriptRunner::Outcome ScriptRunner::Run() {
    try {
        // The script begins once the game has started (its first frame ran), as a player would.
        Frame();
        for (const ScriptCommand& cmd : _commands) {
            // Asked between commands as well, since some, such as down and dump, run no frame and
            // so would not notice a stop.
            if (_stop && _stop()) return Outcome::Stopped;
            if (!RunCommand(cmd)) return Outcome::Quit;
        }
    } catch (const Stopped&) {
        return Outcome::Stopped;
    }
    return Outcome::Finished;
}

bool ScriptRunner::RunCommand(const ScriptCommand& cmd) {
    if (cmd.name == "wait") {
        // Whole frames: a run repeats exactly whatever the clock's rounding.
        const long frames = std::lround(cmd.a / FRAME);
        // One second divided by the float FRAME is about 59.999997, which rounds to 60 frames;
        // cutting off the fraction would lose one.
        for (long i = 0; i < frames && !_scene.quitting(); ++i) Frame();
    } else if (cmd.name == "frames") {
        for (long i = 0; i < static_cast<long>(cmd.a); ++i) Frame();
    } else if (cmd.name == "tap") {
        Tap(cmd);
    } else if (cmd.name == "down") {
        // No frame runs here; the scene next ticks in a later command, such as wait or drag.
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
        // At least one step, so a drag over 0 seconds moves in a single frame and the divisions
        // below never divide by zero. The default 0.25 seconds gives 15 steps, and a DX of 300
        // then moves 20 pixels a frame.
        const int steps = std::max(1, static_cast<int>(std::lround(cmd.c / FRAME)));
        const glm::vec2 step(float(cmd.a) / steps, float(cmd.b) / steps);
        for (int i = 0; i < steps; ++i) {
            _finger += step;
            engine::Input::Move(FINGER, _finger.x, _finger.y);
            Frame();
        }
    } else if (cmd.name == "point-at") {
        PointAt(cmd);
    } else if (cmd.name == "tap-on") {
        TapOn(cmd);
    } else if (cmd.name == "hold") {
        // A long press where nothing else is: the screen's centre, for whole frames of game time.
        if (_fingerDown) throw ScriptError(Where(cmd) + ": 'hold' needs the finger up first");
        const glm::vec2 centre(engine::Services::ScreenWidth() * 0.5f,
                               engine::Services::ScreenHeight() * 0.5f);
        engine::Input::Down(FINGER, centre.x, centre.y);
        const long frames = std::lround(cmd.a / FRAME);
        for (long i = 0; i < frames && !_scene.quitting(); ++i) Frame();
        // Reached also when the scene quits during the press, so the touch is lifted then too.
        engine::Input::Up(FINGER, centre.x, centre.y);
    } else if (cmd.name == "set-pref") {
        // The casts below fit because ParseScriptText has already held the number to the limits of
        // its type.
        engine::PrefsStore& prefs = engine::Services::Prefs();
        if (cmd.args[1] == "int")
            prefs.SetInt(cmd.args[0], static_cast<int>(cmd.a));
        else if (cmd.args[1] == "float")
            prefs.SetFloat(cmd.args[0], static_cast<float>(cmd.a));
        else
            prefs.SetString(cmd.args[0], cmd.args[2]);
        if (_observer) _observer(cmd);
    } else if (cmd.name == "dump") {
        // endl flushes, so a program reading the output has this state before the script goes on.
        _out << DumpState(_scene).dump() << std::endl;
        if (_observer) _observer(cmd);
    } else if (cmd.name == "screenshot") {
        if (!_display.screenshot)
            spdlog::warn("{}: screenshot is for windowed runs; ignored", Where(cmd));
        else if (!_display.screenshot(cmd.args[0]))
            throw ScriptError(Where(cmd) + ": cannot write the screenshot '" + cmd.args[0] + "'");
    } else if (cmd.name == "quit") {
        return false;
    }
    return true;
}

}  // namespace app
