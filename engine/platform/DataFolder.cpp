/*
 * DataFolderFor picks the path from its arguments alone, so the rule can be tried with made-up
 * values; ResolveDataFolder feeds it the real environment and then touches the disk.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <system_error>

#include <spdlog/spdlog.h>

namespace engine {

std::filesystem::path DataFolderFor(const std::optional<std::filesystem::path>& overrideDir,
                                    const char* xdgDataHome, const char* home) {
    if (overrideDir) return *overrideDir;
    // The null test must come before the dereference, as getenv gives nullptr for an unset
    // variable; an empty value falls through like an unset one.
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute())
        return std::filesystem::path(xdgDataHome) / "cubetamer";
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "cubetamer";
    return std::filesystem::path("cubetamer-data");
}

std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& overrideDir) {
    const std::filesystem::path dir =
        DataFolderFor(overrideDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    // A relative override was asked for, so it draws no warning.
    if (dir.is_relative() && !overrideDir) {
        std::error_code ec;
        spdlog::warn("neither XDG_DATA_HOME nor HOME is set: progress is kept in {} in the working "
                     "folder ({}); --data-dir chooses another",
                     dir.string(), std::filesystem::absolute(dir, ec).string());
    }
    // A folder that already exists leaves ec clear.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) spdlog::error("cannot create the data folder {}: {}", dir.string(), ec.message());
    return dir;
}

}  // namespace engine
