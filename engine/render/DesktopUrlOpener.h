// DesktopUrlOpener: opens an address in the desktop's browser (SDL_OpenURL, which goes through
// xdg-open on Linux). Installed by the windowed runner only: a headless run has no desktop.
#pragma once

#include "engine/platform/UrlOpener.h"

namespace engine {

class DesktopUrlOpener final : public UrlOpener {
public:
    // Logs the address, and the desktop's reason when it refuses it. True once the desktop's
    // opener was started (not whether it found a browser).
    bool Open(const std::string& what, const std::string& url) override;
};

}  // namespace engine
