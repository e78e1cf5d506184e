/*
 * Logs the address and answers false, so callers know nothing was opened.
 */
#include "engine/platform/UrlOpener.h"

#include <spdlog/spdlog.h>

namespace engine {

bool LoggingUrlOpener::Open(const std::string& what, const std::string& url) {
    spdlog::info("{}: {} (not opened: no desktop)", what, url);
    return false;
}

}  // namespace engine
