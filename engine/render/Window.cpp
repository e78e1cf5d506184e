/*
 * Opens the SDL window and its OpenGL context, then turns the desktop's event queue into touches
 * for the game and flags for its main loop. A pointer position passes through two conversions,
 * from window units or fractions to drawable pixels with y up, then to pixels of the picture,
 * before it reaches TouchInput. A press counts only if it starts on the picture; once accepted,
 * its moves and release are clamped, so they get through even over a bar. Drawing, reading back
 * and swapping all need the context that the constructor makes current. The size parser at the end
 * stands apart and touches no window.
 */
#include "engine/render/Window.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>
#include <spdlog/spdlog.h>
#include <stb/stb_image_write.h>

#include "engine/input/TouchInput.h"
#include "engine/platform/StderrCapture.h"

namespace engine {
namespace {
// One id is enough for the mouse, since PollEvents accepts no second press while _mouseDown is
// set.
constexpr int MOUSE_FINGER = 0;
// Touch-screen fingers get ids of their own, apart from the mouse's.
constexpr int TOUCH_FINGER_BASE = 1000;
}  // namespace

// Compares the exact, lower-case driver name. An empty name, which the constructor uses when SDL
// reports no driver, gives false.
bool IsInvisibleVideoDriver(const std::string& driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

Window::Window(const std::string& title, int width, int height, bool fitDisplay) {
    // SDL tries each display system in turn; the ones that are not running say so on standard
    // error (Wayland's "XDG_RUNTIME_DIR is invalid"), which is for the debug log.
    StderrCapture quiet;
    const int initialised = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // Ends the capture before the result is checked, so the messages are passed on when start-up
    // fails too.
    quiet.FinishToLog("window");
    if (initialised != 0)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    // With no display SDL falls back to drivers that draw into memory: the game would run
    // unseen and for ever. Only someone who names such a driver on purpose gets one.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    // The variable's mere presence counts as asking for the driver, whatever its value.
    if (!std::getenv("SDL_VIDEODRIVER") && IsInvisibleVideoDriver(name)) {
        // A constructor that throws never gets its destructor run, so from here on each failure
        // path undoes by hand what has been set up so far.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open a window: no display (SDL found only its '" + name +
                                 "' driver)");
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both; changed later, they would not affect this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // The mouse is the finger: no touch events made up from it, no mouse events from touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // With ALLOW_HIGHDPI the drawable may have more pixels than the window has units. Hence mouse
    // positions go through ToDrawable, and drawing sizes come from drawableSize().
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        // Copied before the clean-up, because further SDL calls may replace or clear the message.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open a window: " + why);
    }
    SDL_SetWindowMinimumSize(_window, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    if (fitDisplay) FitDisplay(width, height);
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("no OpenGL 3.3 core context: " + why);
    }
    // The swap interval belongs to the current context, so this has to follow
    // SDL_GL_CreateContext, which makes the new one current. A refusal is no error: the game runs
    // on with _vsync false.
    _vsync = SDL_GL_SetSwapInterval(1) == 0;
    if (!_vsync) spdlog::debug("window: no vsync ({})", SDL_GetError());
    spdlog::info("window: {}x{} pixels, OpenGL {} on {}", drawableSize().x, drawableSize().y,
                 reinterpret_cast<const char*>(glGetString(GL_VERSION)), rendererName());
}

// Shrinks by the tighter of the two ratios, so the shape is kept. With 540x1170 wanted, a usable
// area of 1920x615 and a 30 unit title bar, the room is 1920x585; the ratios are 3.56 and 0.5, so
// the window becomes 270x585.
void Window::FitDisplay(int width, int height) {
    SDL_Rect usable{};
    const int display = SDL_GetWindowDisplayIndex(_window);
    // When the display or its bounds are unknown, the window keeps the size it was created with.
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    // The frame the desktop puts round the window (none known yet: none counted).
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(_window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    const int roomW = usable.w - left - right, roomH = usable.h - top - bottom;
    if (width <= roomW && height <= roomH) return;
    const double scale = std::min(double(roomW) / width, double(roomH) / height);
    // The minimum wins over the shape and over the room: on a very small display the window may
    // still stick out.
    const int w = std::max(MIN_WINDOW_WIDTH, static_cast<int>(width * scale));
    const int h = std::max(MIN_WINDOW_HEIGHT, static_cast<int>(height * scale));
    SDL_SetWindowSize(_window, w, h);
    // Centres the window's inside in the room, past the left and top borders. The max with 0
    // matters when the minimum size exceeds the room: the overhang then goes right and down, and
    // the title bar stays within reach.
    SDL_SetWindowPosition(_window, usable.x + left + std::max(0, (roomW - w) / 2),
                          usable.y + top + std::max(0, (roomH - h) / 2));
    spdlog::info("window: {}x{} does not fit the display's {}x{}; {}x{} it is", width, height,
                 roomW, roomH, w, h);
}

void Window::SetIcon(const std::vector<uint8_t>& rgba, int size) {
    // Too short a buffer would be read past its end: a size of 64 needs 16384 bytes. The cast
    // comes first so that the product is computed in size_t and not in int.
    if (size <= 0 || rgba.size() < static_cast<size_t>(size) * size * 4) return;
    // The surface borrows the caller's pixels without copying them. SDL_SetWindowIcon makes its
    // own copy, so both the surface and rgba may go afterwards.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba.data()), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        spdlog::debug("window: no icon ({})", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(_window, icon);
    SDL_FreeSurface(icon);
}

// Tears down in reverse order of creation: the context needs its window, and both need the video
// subsystem.
Window::~Window() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string Window::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString gives null on failure, and a std::string must not be built from null.
    return name ? name : "an unknown renderer";
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

// Reading clears the flag, so several size changes between two calls count as one, and a second
// reader would miss it.
bool Window::TakeResized() {
    const bool r = _resized;
    _resized = false;
    return r;
}

// For a 540x1170 window with a 1080x2340 drawable, (100, 200) becomes (200, 1940): both are
// doubled, then y is counted from the bottom. A side of 0 falls back to a scale of 1 instead of
// dividing by zero.
glm::vec2 Window::ToDrawable(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    const glm::ivec2 d = drawableSize();
    const float sx = ww > 0 ? float(d.x) / float(ww) : 1.f;
    const float sy = wh > 0 ? float(d.y) / float(wh) : 1.f;
    return {x * sx, float(d.y) - y * sy};
}

bool Window::fullscreen() const {
    // SDL's desktop flag includes the plain full-screen bit, so either kind of full screen answers
    // true.
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::ToggleFullscreen() {
    // The desktop's own mode: no change of video mode, the picture just gets a bigger window.
    const Uint32 mode = fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(_window, mode) != 0)
        spdlog::warn("window: cannot switch full screen ({})", SDL_GetError());
    else
        spdlog::info("window: {}", mode ? "full screen" : "windowed");
    // Raised even if the switch failed, at the cost of one needless layout.
    _resized = true;
}

// Keeps _fingersDown in step with what TouchInput was told: an id is added with its Down and
// removed with its Up. A second down for a listed id is ignored, as are moves and releases of
// unlisted ones.
void Window::OnFinger(uint32_t type, int id, glm::vec2 drawable, TouchInput& touches) {
    const PictureRect frame = picture();
    const auto down = std::find(_fingersDown.begin(), _fingersDown.end(), id);
    if (type == SDL_FINGERDOWN) {
        const std::optional<glm::vec2> p = ToPicture(frame, drawable);
        if (!p || down != _fingersDown.end()) return;
        _fingersDown.push_back(id);
        touches.Down(id, p->x, p->y);
        return;
    }
    // A finger that went down on a bar is none of the game's, wherever it goes.
    if (down == _fingersDown.end()) return;
    const glm::vec2 p = ClampToPicture(frame, drawable);
    if (type == SDL_FINGERMOTION) {
        touches.Move(id, p.x, p.y);
    } else {
        // PollEvents passes only three event types, so what is left here is SDL_FINGERUP.
        touches.Up(id, p.x, p.y);
        _fingersDown.erase(down);
    }
}

void Window::PollEvents(TouchInput& touches) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                _quit = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) _quit = true;
                // Without the repeat check, holding F11 would flip the mode over and over.
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // SDL sends this one for changes made by the program as well as by the user,
                    // unlike SDL_WINDOWEVENT_RESIZED.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        _resized = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        _focused = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        _focused = false;
                        // The button may be released while another window has the focus, which
                        // would leave the finger down for good. Clearing _mouseDown also makes a
                        // late release do nothing.
                        if (_mouseDown) {
                            touches.Cancel(MOUSE_FINGER);
                            _mouseDown = false;
                            SDL_CaptureMouse(SDL_FALSE);
                        }
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        _minimised = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        _minimised = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !_mouseDown) {
                    const std::optional<glm::vec2> p =
                        ToPicture(picture(), ToDrawable(float(e.button.x), float(e.button.y)));
                    // Leaves the switch, not the loop. _mouseDown stays false, so the rest of this
                    // drag is ignored as well.
                    if (!p) break;  // on a bar
                    touches.Down(MOUSE_FINGER, p->x, p->y);
                    _mouseDown = true;
                    // Captured, the mouse still reports motion and release outside the window, so
                    // a drag that leaves it can end properly.
                    SDL_CaptureMouse(SDL_TRUE);
                }
                break;
            case SDL_MOUSEMOTION:
                if (_mouseDown && e.motion.which != SDL_TOUCH_MOUSEID) {
                    const glm::vec2 p =
                        ClampToPicture(picture(), ToDrawable(float(e.motion.x), float(e.motion.y)));
                    touches.Move(MOUSE_FINGER, p.x, p.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                    const glm::vec2 p =
                        ClampToPicture(picture(), ToDrawable(float(e.button.x), float(e.button.y)));
                    touches.Up(MOUSE_FINGER, p.x, p.y);
                    _mouseDown = false;
                    SDL_CaptureMouse(SDL_FALSE);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Touch coordinates are fractions of the window, y down.
                const glm::ivec2 d = drawableSize();
                // Fractions need no pixel ratio, so ToDrawable is skipped: (0.25, 0.25) on
                // 1080x2340 gives (270, 1755).
                const glm::vec2 at(e.tfinger.x * float(d.x), float(d.y) - e.tfinger.y * float(d.y));
                const int id = TOUCH_FINGER_BASE + static_cast<int>(e.tfinger.fingerId % 1000);
                OnFinger(e.type, id, at, touches);
                break;
            }
            default:
                break;
        }
    }
}

// The back buffer's contents are undefined after a swap, so SaveScreenshot has to come before this
// call.
void Window::SwapBuffers() { SDL_GL_SwapWindow(_window); }

void Window::FinishDrawing() { glFinish(); }

bool Window::SaveScreenshot(const std::filesystem::path& file) const {
    const glm::ivec2 d = drawableSize();
    if (d.x <= 0 || d.y <= 0) {
        spdlog::error("screenshot: the window has no pixels");
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(d.x) * static_cast<size_t>(d.y) * 4);
    // Rows must lie without padding for the arithmetic below. An alignment of 8 left by other
    // drawing would pad a row 541 pixels wide from 2164 to 2168 bytes and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, d.x, d.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom-up, a PNG's top-down; the window is opaque.
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = static_cast<size_t>(d.x) * 4;
    for (int y = 0; y < d.y; ++y) {
        std::copy_n(&pixels[static_cast<size_t>(d.y - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
        // Blending can leave alpha below 255 in the back buffer, which would show as see-through
        // patches in the PNG.
        for (size_t x = 0; x < static_cast<size_t>(d.x); ++x) flipped[static_cast<size_t>(y) * row + x * 4 + 3] = 255;
    }
    std::error_code ec;
    // The error code is there to stop an exception; a folder that could not be made shows up as a
    // failed write below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), d.x, d.y, 4, flipped.data(), static_cast<int>(row))) {
        spdlog::error("screenshot: cannot write {}", file.string());
        return false;
    }
    spdlog::info("screenshot: {} ({}x{})", file.string(), d.x, d.y);
    return true;
}

WindowSizeParse ParseWindowSize(const std::string& text, int& width, int& height) {
    // Splits at the first x, so a second one, as in "540x11x70", is left unread by the second
    // number and makes the text NotASize.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return WindowSizeParse::NotASize;
    // Wider than int, so that a side of many digits is too large rather than not a number.
    long long w = 0, h = 0;
    const char* begin = text.data();
    auto r1 = std::from_chars(begin, begin + x, w);
    auto r2 = std::from_chars(begin + x + 1, begin + text.size(), h);
    // A side counts only if its number runs right up to the end: "540x1170px" stops early and an
    // empty side has no number at all. Out of range passes here, since from_chars still moves past
    // all the digits.
    const auto whole = [](std::from_chars_result r, const char* end) {
        return (r.ec == std::errc() || r.ec == std::errc::result_out_of_range) && r.ptr == end;
    };
    if (!whole(r1, begin + x) || !whole(r2, begin + text.size())) return WindowSizeParse::NotASize;
    // Has to come before the range checks, because from_chars leaves w or h at 0 on overflow and
    // they would answer NotASize. A twenty-digit side is TooLarge, unless either side has a minus
    // sign.
    if (r1.ec == std::errc::result_out_of_range || r2.ec == std::errc::result_out_of_range)
        return text[0] == '-' || text[x + 1] == '-' ? WindowSizeParse::NotASize
                                                    : WindowSizeParse::TooLarge;
    if (w <= 0 || h <= 0) return WindowSizeParse::NotASize;
    // Tested before the minimum, so "20000x100", wrong in both ways, answers TooLarge.
    if (w > MAX_WINDOW_SIDE || h > MAX_WINDOW_SIDE) return WindowSizeParse::TooLarge;
    if (w < MIN_WINDOW_WIDTH || h < MIN_WINDOW_HEIGHT) return WindowSizeParse::TooSmall;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return WindowSizeParse::Ok;
}

}  // namespace engine
