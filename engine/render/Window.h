// Window: the game's one desktop window (SDL2) with its OpenGL 3.3 core context, and the bridge
// from the desktop's events to the scene: the left mouse button is one finger, touch-screen
// fingers are fingers, Escape and the close button ask to quit. Screen points handed on are
// drawable pixels, x right and y up from the bottom-left corner, as the engine counts them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace engine {

class TouchInput;

class Window {
public:
    // Opens a resizable window of `width` x `height` (window units) and makes its context
    // current, with vsync where the driver offers it. Throws std::runtime_error naming what
    // failed (no display, no OpenGL 3.3).
    Window(const std::string& title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands the events waiting since the last call on to `touches`; remembers quit requests
    // and size changes.
    void PollEvents(TouchInput& touches);
    void SwapBuffers();

    bool quitRequested() const { return _quit; }
    // The drawable size in pixels (window units times the display's pixel ratio).
    glm::ivec2 drawableSize() const;
    // True once after the drawable size changed.
    bool TakeResized();
    std::string rendererName() const;

    // The current back buffer as a PNG file (the frame just drawn, before the swap). False,
    // with a logged reason, when it cannot be written.
    bool SaveScreenshot(const std::filesystem::path& file) const;

private:
    glm::vec2 ToScreen(float windowX, float windowY) const;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _quit = false;
    bool _resized = false;
    bool _mouseDown = false;
};

// Parses "WxH" (e.g. "540x1170"); false when it is not two positive whole numbers.
bool ParseWindowSize(const std::string& text, int& width, int& height);

}  // namespace engine
