#include "engine/haptics/SdlRumbleBackend.h"

#include <algorithm>
#include <cstdint>

#include <SDL.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {

uint16_t MotorLevel(float strength) {
    // NaN from a broken caller reads as off rather than as full power.
    if (!(strength > 0.f)) return 0;
    return static_cast<uint16_t>(std::min(strength, 1.f) * 0xFFFF);
}

}  // namespace

SdlRumbleBackend::~SdlRumbleBackend() {
    // After an SDL_Quit elsewhere the controller is already freed and must not be touched.
    if (_sdl != Sdl::Ready || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    if (_controller) SDL_GameControllerClose(_controller);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlRumbleBackend::StartSubsystem() {
    if (_sdl == Sdl::Untried) {
        // Reference counted by SDL, so this coexists with a window layer that started it too.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            _sdl = Sdl::Ready;
        } else {
            _sdl = Sdl::Unusable;
            spdlog::debug("haptics: no game-controller support ({}); rumble is off",
                          SDL_GetError());
        }
    }
    return _sdl == Sdl::Ready;
}

SDL_GameController* SdlRumbleBackend::Controller() {
    if (!StartSubsystem()) return nullptr;
    if (_controller && !SDL_GameControllerGetAttached(_controller)) {
        SDL_GameControllerClose(_controller);
        _controller = nullptr;
    }
    if (_controller) return _controller;
    for (int i = 0, n = SDL_NumJoysticks(); i < n && !_controller; ++i)
        if (SDL_IsGameController(i)) _controller = SDL_GameControllerOpen(i);
    if (!_controller && !_toldNoController) {
        _toldNoController = true;
        spdlog::debug("haptics: no game controller; pulses are dropped until one is connected");
    }
    return _controller;
}

bool SdlRumbleBackend::controllerPresent() {
    return Controller() != nullptr;
}

void SdlRumbleBackend::Play(HapticPattern, const HapticPulse& pulse) {
    SDL_GameController* controller = Controller();
    if (!controller || pulse.durationMs <= 0) return;
    // A controller without motors answers -1: the same as having none, so nothing is said.
    if (SDL_GameControllerRumble(controller, MotorLevel(pulse.lowFrequency),
                                 MotorLevel(pulse.highFrequency),
                                 static_cast<uint32_t>(pulse.durationMs)) == 0)
        ++_played;
}

}  // namespace engine
