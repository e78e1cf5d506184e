// Where the game keeps its data: the --data-dir folder, else $XDG_DATA_HOME/cubetamer (an
// absolute XDG_DATA_HOME only, as the XDG rules say), else ~/.local/share/cubetamer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Resolves and creates the folder.
std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& overrideDir);
// The same rule over given environment values (testable); does not create anything.
std::filesystem::path DataFolderFor(const std::optional<std::filesystem::path>& overrideDir,
                                    const char* xdgDataHome, const char* home);

}  // namespace engine
