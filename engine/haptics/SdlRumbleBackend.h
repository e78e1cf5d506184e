// SdlRumbleBackend: plays haptic pulses on the first game controller SDL knows, through its
// rumble motors. Nothing is touched until the first pulse: then SDL's game-controller subsystem is
// started (once; if it cannot start, rumble stays off for the run) and a controller looked for.
// With no controller the pulse is dropped quietly (one debug line for the whole run), and later
// pulses look again, so a controller plugged in mid-game starts to rumble.
#pragma once

#include "engine/haptics/AHapticBackend.h"

struct _SDL_GameController;

namespace engine {

class SdlRumbleBackend final : public AHapticBackend {
public:
    SdlRumbleBackend() = default;
    // Closes the controller and stops the subsystem if this backend started it.
    ~SdlRumbleBackend() override;
    SdlRumbleBackend(const SdlRumbleBackend&) = delete;
    SdlRumbleBackend& operator=(const SdlRumbleBackend&) = delete;

    void Play(HapticPattern pattern, const HapticPulse& pulse) override;

    // Starts SDL's controller support if needed and answers whether a controller is open now.
    bool controllerPresent();
    // Pulses actually sent to a controller.
    int played() const { return _played; }

private:
    enum class Sdl { Untried, Ready, Unusable };

    bool StartSubsystem();
    _SDL_GameController* Controller();

    Sdl _sdl = Sdl::Untried;
    _SDL_GameController* _controller = nullptr;
    bool _toldNoController = false;
    int _played = 0;
};

}  // namespace engine
