// UrlOpener: hands a web address to whatever shows it to the player (the desktop's browser).
// Game code never opens a browser itself: it asks the opener in Services, which the windowed
// runner replaces with one that really opens the address. The default one has no desktop to ask:
// it logs the address and does nothing, so headless runs and tests never start a browser.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // `what` names the address for the log ("privacy policy"). True when the address was handed
    // to the desktop.
    virtual bool Open(const std::string& what, const std::string& url) = 0;
};

// The file:// address of an absolute path, every byte but the unreserved ones and '/' escaped.
std::string FileUrl(const std::filesystem::path& absolute);

// Logs "<what>: <url> (not opened: no desktop)" and answers false.
class LoggingUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& what, const std::string& url) override;
};

}  // namespace engine
