#include "engine/render/DesktopUrlOpener.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

namespace engine {

bool DesktopUrlOpener::Open(const std::string& what, const std::string& url) {
    if (url.empty()) {
        spdlog::warn("{}: no address to open", what);
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        spdlog::warn("{}: {} (not opened: {})", what, url, SDL_GetError());
        return false;
    }
    // SDL starts the desktop's opener detached: whether a browser really came up is not known.
    spdlog::info("{}: {} (handed to the desktop's browser)", what, url);
    return true;
}

}  // namespace engine
