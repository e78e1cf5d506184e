/*
 * Picks the content folders by starting from the built paths and letting better matches replace
 * them, with file system errors read as "not there" instead of thrown.
 */
#include "app/ContentLocation.h"

#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

ContentLocation LocateContent(const std::optional<fs::path>& assetsFlag, const fs::path& executable,
                              const ContentLayout& layout) {
    fs::path assets = layout.builtAssets;
    fs::path generated = layout.builtGenerated;
    if (!executable.empty()) {
        const fs::path installed =
            (executable.parent_path() / layout.installedData).lexically_normal();
        // The installed assets folder decides for both paths, so the two never come from different
        // layouts here.
        if (IsFolder(installed / "assets")) {
            assets = installed / "assets";
            generated = installed / "generated";
        }
    }
    // Comes last and replaces only `assets`, leaving `generated` as chosen above.
    if (assetsFlag) assets = *assetsFlag;
    ContentLocation location{assets, std::nullopt};
    if (IsFolder(generated)) location.generated = generated;
    return location;
}

fs::path RunningExecutable() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

}  // namespace app
