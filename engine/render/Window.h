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

// True for SDL's video drivers that show nothing (they draw into memory or nowhere).
bool IsInvisibleVideoDriver(const std::string& driver);

// The largest window side in pixels --size accepts (what OpenGL 3.3 drivers commonly allow for a
// framebuffer).
constexpr int MAX_WINDOW_SIDE = 16384;

enum class WindowSizeParse {
    Ok,
    NotASize,  // not two positive whole numbers WxH
    TooLarge,  // a side over MAX_WINDOW_SIDE
};
// Parses "WxH" (e.g. "540x1170"); `width` and `height` are set only when it answers Ok.
WindowSizeParse ParseWindowSize(const std::string& text, int& width, int& height);

}  // namespace engine
