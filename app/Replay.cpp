/*
 * Records a live run through callbacks and plays a recording back into a scene. Recorder listens
 * to focus changes and to each frame's touches, and passes them with script writes and dumps to a
 * RecordingWriter until Finish adds the final state. PlayRecording goes the other way: before each
 * frame it runs the actions due, feeds the touches and ticks the scene with the recorded step,
 * then compares the state at the end. Both sides depend on the same order, with actions ahead of
 * the frame they affect.
 */
#include "app/Replay.h"

#include "app/StateDump.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchInput.h"
#include "engine/platform/Services.h"
#include "engine/platform/WindowFocus.h"
#include "engine/prefs/PrefsStore.h"

namespace app {

// The writer puts out the header as soon as it is built, so the stream has to be open before it.
// The size starts from the header, so a 'screen' line appears only once the window differs from
// it.
Recorder::Recorder(const std::filesystem::path& file, const RecordingHeader& header)
    : _out(file, std::ios::binary | std::ios::trunc),
      _writer(_out, header),
      _width(header.width),
      _height(header.height) {
    if (!_out) throw RecordingError("--record: cannot write '" + file.string() + "'");
}

Recorder::~Recorder() {
    // The listener captures this recorder and would be called on a destroyed object if it stayed
    // registered.
    if (_focusListener) engine::Services::Focus().onChange().RemoveListener(_focusListener);
}

void Recorder::Attach(engine::Scene& scene) {
    // Reported before the frame it changes, as the window's loop does.
    if (!_focusListener)
        _focusListener = engine::Services::Focus().onChange().AddListener(
            nullptr, [this](bool focused) {
                if (!_finished) _writer.Focus(focused);
            });
    // The observer goes with the scene; the recorder outlives it.
    engine::TouchInput::Of(scene).SetFrameObserver(
        [this](const engine::Scene& s, const std::vector<engine::TouchEvent>& events) {
            // The step after the scene's cap: played again, it is taken as it is.
            if (_finished) return;
            // A resized window lays the buttons out again before this frame.
            const int w = engine::Services::ScreenWidth(), h = engine::Services::ScreenHeight();
            // With 540 by 1170 last written and a window now 600 by 1300, 'screen 600 1300' goes
            // out ahead of the 'f' line, so the replay resizes before it plays this frame.
            if (w != _width || h != _height) {
                _writer.Screen(w, h);
                _width = w;
                _height = h;
            }
            _writer.Frame(s.time().unscaledDeltaTime, events);
        });
}

void Recorder::OnScriptCommand(const ScriptCommand& cmd) {
    if (_finished) return;
    if (cmd.name == "dump") {
        _writer.Dump();
    } else if (cmd.name == "set-pref") {
        // What the store holds now, so that playing it back writes the very same value.
        const engine::PrefsStore& prefs = engine::Services::Prefs();
        // The command must already have been carried out, because the value is read back from the
        // store. Its arguments must hold at least a key and a type.
        const std::string& key = cmd.args[0];
        const std::string& type = cmd.args[1];
        if (type == "int")
            _writer.Pref({key, type, prefs.GetInt(key)});
        else if (type == "float")
            _writer.Pref({key, type, prefs.GetFloat(key)});
        else
            _writer.Pref({key, type, prefs.GetString(key)});
    }
}

void Recorder::Finish(engine::Scene& scene) {
    if (_finished) return;
    _writer.End(DumpState(scene));
    _finished = true;
}

namespace {

// The caller keeps next between calls, so each action runs once and in recorded order. One with
// afterFrame 3 runs when three frames have been played, just before frames[3].
void RunActions(const Recording& recording, size_t& next, uint64_t framesPlayed,
                engine::Scene& scene) {
    const auto& actions = recording.actions;
    for (; next < actions.size() && actions[next].afterFrame <= framesPlayed; ++next) {
        const RecordedAction& a = actions[next];
        switch (a.kind) {
            case RecordedAction::Kind::Dump:
                (void)DumpState(scene);  // its lists of events start again from here, as recorded
                break;
            case RecordedAction::Kind::Pref:
                ApplyPref(engine::Services::Prefs(), a.pref);
                break;
            case RecordedAction::Kind::Screen:
                engine::Services::SetScreenSize(a.width, a.height);
                break;
            case RecordedAction::Kind::Focus: {
                // As the recorded window reported it (a replay follows no window of its own).
                engine::WindowFocus& focus = engine::Services::Focus();
                const bool followed = focus.followed();
                focus.SetFollowed(true);
                focus.Report(a.focused);
                focus.SetFollowed(followed);
                break;
            }
        }
    }
}

}  // namespace

ReplayOutcome PlayRecording(const Recording& recording, engine::Scene& scene, std::ostream& out,
                            const ReplayDisplay& display) {
    engine::TouchInput& touches = engine::TouchInput::Of(scene);
    size_t nextAction = 0;
    const auto& frames = recording.frames;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Asked before the actions of frame i, so a stopped replay has played i whole frames and
        // compares nothing.
        if (display.stop && display.stop()) {
            out << "replay stopped at frame " << i << " of " << frames.size() << std::endl;
            return ReplayOutcome::Stopped;
        }
        RunActions(recording, nextAction, i, scene);
        // Touches go in before the tick, as the recording holds them as the events applied at the
        // start of the frame.
        for (const engine::TouchEvent& e : frames[i].events) touches.Feed(e);
        scene.Tick(frames[i].dt);
        if (display.present) display.present();
    }
    // Actions recorded after the last frame are not reached by the loop. They must run before the
    // final dump, since a store write or an earlier dump can change what it holds.
    RunActions(recording, nextAction, frames.size(), scene);
    if (!recording.finalState) {
        out << "replay played " << frames.size()
            << " frames; the recording has no final state (its run was stopped before the end)"
            << std::endl;
        return ReplayOutcome::Unfinished;
    }
    const std::optional<std::string> difference =
        FirstDifference(*recording.finalState, DumpState(scene));
    if (difference) {
        out << "replay differs at " << *difference << std::endl;
        return ReplayOutcome::Differs;
    }
    out << "replay matches" << std::endl;
    return ReplayOutcome::Matches;
}

}  // namespace app
