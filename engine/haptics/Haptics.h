// Haptics: the one place game code sends haptic pulses. Each pulse goes to every active backend:
// the game-controller rumble (on by default, harmless where there is no controller), the recorder
// (off until a test or a scripted run turns it on) and any backend added by the host.
//
// Process-wide, like the device it drives; used from the game thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/haptics/HapticPattern.h"

namespace engine {

class AHapticBackend;
class HapticRecorder;

class Haptics {
public:
    static void Play(HapticPattern pattern);
    // For names that come from content or scripts: an unknown name is logged as an error naming
    // it and plays nothing; answers whether a pattern played.
    static bool Play(std::string_view patternName);

    static void SetRumbleEnabled(bool enabled);
    static bool rumbleEnabled();

    // Turning recording off keeps what was recorded until it is taken.
    static void SetRecording(bool enabled);
    static bool recording();
    static HapticRecorder& Recorder();
    // Shortcut for Recorder().TakeRecorded().
    static std::vector<std::string> TakeRecorded();

    // A further backend, not owned; remove it before it goes.
    static void AddBackend(AHapticBackend* backend);
    static void RemoveBackend(AHapticBackend* backend);

    // Releases the game controller and SDL's controller support; call it before SDL_Quit at
    // application exit. A later pulse starts them again.
    static void Shutdown();
};

}  // namespace engine
