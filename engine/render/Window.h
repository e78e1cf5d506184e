// Window: the game's one desktop window (SDL2) with its OpenGL 3.3 core context, and the bridge
// from the desktop's events to the scene: the left mouse button is one finger, touch-screen
// fingers are fingers, Escape and the close button ask to quit, F11 switches between the window
// and the full desktop. The game's portrait picture sits centred in the window between bars
// (PictureFrame); screen points handed on are pixels of that picture, x right and y up from its
// bottom-left corner, as the engine counts them. A finger that goes down on a bar is no touch.
//
// The window also knows whether it has the player's attention (focused and not minimised), for
// the game to pause when it has not.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/PictureFrame.h"

struct SDL_Window;

namespace engine {

class TouchInput;

class Window {
public:
    // Opens a resizable window of `width` x `height` (window units) and makes its context
    // current, with vsync where the driver offers it. With `fitDisplay` (a size nobody asked
    // for), a window that would not fit the display's usable area, title bar included, is made
    // smaller in the same shape. It never shrinks below MIN_WINDOW_WIDTH x MIN_WINDOW_HEIGHT.
    // Throws std::runtime_error naming what failed (no display, no OpenGL 3.3).
    Window(const std::string& title, int width, int height, bool fitDisplay = false);
    // The window's icon, `size` x `size` RGBA pixels, rows from the top.
    void SetIcon(const std::vector<uint8_t>& rgba, int size);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands the events waiting since the last call on to `touches`; remembers quit requests,
    // size and focus changes, and acts on F11.
    void PollEvents(TouchInput& touches);
    void SwapBuffers();
    // Waits until everything drawn so far is done: what a frame's drawing cost, without the wait
    // for the screen's refresh that SwapBuffers adds with vsync.
    void FinishDrawing();

    bool quitRequested() const { return _quit; }
    // The drawable size in pixels (window units times the display's pixel ratio).
    glm::ivec2 drawableSize() const;
    // True once after the drawable size changed.
    bool TakeResized();
    // Where the game's picture is drawn in the window (drawable pixels).
    PictureRect picture() const { return FitPicture(drawableSize()); }
    // Focused and not minimised, as of the last PollEvents.
    bool focused() const { return _focused && !_minimised; }
    // Whether SwapBuffers waits for the screen's refresh.
    bool vsync() const { return _vsync; }
    bool fullscreen() const;
    std::string rendererName() const;

    // The current back buffer as a PNG file (the frame just drawn, before the swap). False,
    // with a logged reason, when it cannot be written.
    bool SaveScreenshot(const std::filesystem::path& file) const;

private:
    // Makes the window smaller, in its shape, where it would not fit the display.
    void FitDisplay(int width, int height);

    // Window units (y down) to drawable pixels (y up).
    glm::vec2 ToDrawable(float windowX, float windowY) const;
    void ToggleFullscreen();
    void OnFinger(uint32_t type, int id, glm::vec2 drawable, TouchInput& touches);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _quit = false;
    bool _vsync = false;
    bool _resized = false;
    bool _mouseDown = false;
    bool _focused = true;
    bool _minimised = false;
    std::vector<int> _fingersDown;  // touch-screen fingers that went down on the picture
};

// True for SDL's video drivers that show nothing (they draw into memory or nowhere).
bool IsInvisibleVideoDriver(const std::string& driver);

// The largest window side in pixels --size accepts (what OpenGL 3.3 drivers commonly allow for a
// framebuffer).
constexpr int MAX_WINDOW_SIDE = 16384;
// The smallest window the game's words stay legible in (a third of the default 540 x 1170).
constexpr int MIN_WINDOW_WIDTH = 180;
constexpr int MIN_WINDOW_HEIGHT = 390;

enum class WindowSizeParse {
    Ok,
    NotASize,  // not two positive whole numbers WxH
    TooLarge,  // a side over MAX_WINDOW_SIDE
    TooSmall,  // narrower than MIN_WINDOW_WIDTH or lower than MIN_WINDOW_HEIGHT
};
// Parses "WxH" (e.g. "540x1170"); `width` and `height` are set only when it answers Ok.
WindowSizeParse ParseWindowSize(const std::string& text, int& width, int& height);

}  // namespace engine
