// DataFolder: decides where the game keeps the player's files (the preferences store, the
// analytics log) and makes sure that folder exists. The rule: the --data-dir folder when given;
// else $XDG_DATA_HOME/cubetamer, for an absolute XDG_DATA_HOME only (the XDG rules say a
// relative one is to be ignored); else $HOME/.local/share/cubetamer; else, with no HOME at all,
// cubetamer-data in the working folder.
#pragma once

#include <filesystem>
#include <optional>

namespace engine {

// Resolves the folder from the process environment and creates it (with its parents). A folder
// that cannot be created is logged, not thrown: the store then falls back to memory.
std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& overrideDir);

// The same rule over given environment values (nullptr for an unset variable); creates nothing.
std::filesystem::path DataFolderFor(const std::optional<std::filesystem::path>& overrideDir,
                                    const char* xdgDataHome, const char* home);

}  // namespace engine
