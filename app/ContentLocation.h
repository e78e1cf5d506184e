// ContentLocation: where a run finds its content. The game runs from two layouts: the build tree
// (the binary in build/<preset>/app/, the content in the source tree's assets/ and the rendered
// sounds in the build folder's generated/, both compiled-in paths) and an installed prefix (the
// binary in <prefix>/bin/, the content in <prefix>/share/cubetamer/{assets,generated}), which may
// be copied or moved anywhere, so it is found from the binary's own location and never from the
// working folder.
//
// The content root is, in this order: the --assets flag; the installed layout next to the binary,
// when its assets/ folder exists; the compiled-in source tree. The generated overlay follows the
// layout that was found (an --assets root still plays with the installed or built sounds), and is
// left out when its folder does not exist.
#pragma once

#include <filesystem>
#include <optional>

namespace app {

struct ContentLocation {
    std::filesystem::path assets;                    // holds Resources/ and Scenes/
    std::optional<std::filesystem::path> generated;  // content rendered at build time, if any
};

struct ContentLayout {
    // The installed data folder relative to the folder of the binary ("../share/cubetamer").
    std::filesystem::path installedData;
    // The build tree's folders, used when no installed layout sits next to the binary.
    std::filesystem::path builtAssets;
    std::filesystem::path builtGenerated;
};

// `executable` is the binary's own path (RunningExecutable()); empty when it is not known, which
// skips the installed layout.
[[nodiscard]] ContentLocation LocateContent(const std::optional<std::filesystem::path>& assetsFlag,
                                            const std::filesystem::path& executable,
                                            const ContentLayout& layout);

// The running binary's path with links resolved (/proc/self/exe), or empty when it cannot be read.
[[nodiscard]] std::filesystem::path RunningExecutable();

}  // namespace app
