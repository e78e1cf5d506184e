/*
 * Builds percent-encoded file URLs from paths, and stands in for a real opener by logging the
 * request.
 */
#include "engine/platform/UrlOpener.h"

#include <spdlog/spdlog.h>

namespace engine {

std::string FileUrl(const std::filesystem::path& absolute) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string url = "file://";
    // Unsigned matters: a negative char would make c >> 4 index before the start of HEX.
    for (const unsigned char c : absolute.generic_string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            // Works byte by byte: a space (0x20) becomes %20, a UTF-8 é becomes %C3%A9.
            url += '%';
            url += HEX[c >> 4];
            url += HEX[c & 15];
        }
    }
    return url;
}

bool LoggingUrlOpener::Open(const std::string& what, const std::string& url) {
    spdlog::info("{}: {} (not opened: no desktop)", what, url);
    return false;
}

}  // namespace engine
