/*
 * Passes each pulse to the recorder, then the controller rumble, then the added backends, all held
 * in one process-wide state. Playing by name looks the pattern up and then takes the same path as
 * playing by value. The switches are read at each pulse, so a change counts from the next one.
 */
#include "engine/haptics/Haptics.h"

#include <algorithm>
#include <memory>

#include <spdlog/spdlog.h>

#include "engine/haptics/AHapticBackend.h"
#include "engine/haptics/HapticRecorder.h"
#include "engine/haptics/SdlRumbleBackend.h"

namespace engine {

namespace {

struct State {
    bool rumbleEnabled = true;
    bool recording = false;
    std::unique_ptr<SdlRumbleBackend> rumble;  // made on the first pulse that needs it
    HapticRecorder recorder;
    std::vector<AHapticBackend*> extra;
};

// Built on the first call, so a caller running during static initialisation still finds it ready.
State& Global() {
    static State state;
    return state;
}

}  // namespace

void Haptics::Play(HapticPattern pattern) {
    State& s = Global();
    const HapticPulse& pulse = PulseOf(pattern);
    if (s.recording) s.recorder.Play(pattern, pulse);
    if (s.rumbleEnabled) {
        if (!s.rumble) s.rumble = std::make_unique<SdlRumbleBackend>();
        s.rumble->Play(pattern, pulse);
    }
    // A copy, so a backend may remove itself while it plays.
    const std::vector<AHapticBackend*> extra = s.extra;
    // A backend removed by an earlier one in this loop is still called from the copy, so it must
    // stay alive until the pulse is done.
    for (AHapticBackend* b : extra) b->Play(pattern, pulse);
}

bool Haptics::Play(std::string_view patternName) {
    const auto pattern = ParseHapticPattern(patternName);
    if (!pattern) {
        spdlog::error("haptics: there is no pattern named '{}'", patternName);
        return false;
    }
    Play(*pattern);
    return true;
}

void Haptics::SetRumbleEnabled(bool enabled) {
    Global().rumbleEnabled = enabled;
}
bool Haptics::rumbleEnabled() {
    return Global().rumbleEnabled;
}

void Haptics::SetRecording(bool enabled) {
    Global().recording = enabled;
}
bool Haptics::recording() {
    return Global().recording;
}
HapticRecorder& Haptics::Recorder() {
    return Global().recorder;
}
std::vector<std::string> Haptics::TakeRecorded() {
    return Global().recorder.TakeRecorded();
}

void Haptics::AddBackend(AHapticBackend* backend) {
    auto& extra = Global().extra;
    // Null and repeats are ignored; a backend listed twice would play each pulse twice.
    if (backend && std::find(extra.begin(), extra.end(), backend) == extra.end())
        extra.push_back(backend);
}

void Haptics::RemoveBackend(AHapticBackend* backend) {
    std::erase(Global().extra, backend);
}

void Haptics::Shutdown() {
    // The recorder, the switches and the added backends keep their state.
    Global().rumble.reset();
}

}  // namespace engine
