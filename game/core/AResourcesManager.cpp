/*
 * Holds the non-template half of content loading: the release request, the load log, and the check
 * that a numbered list left no file behind. LoadIterator loads until an index gives nothing, logs
 * the count, then hands that end index to CheckNumbering, which compares it with the files really
 * in the folder.
 */
#include "game/core/AResourcesManager.h"

#include <algorithm>

namespace game {

// The flag is cleared first, so several requests made before a frame lead to one log line.
void AResourcesManager::Update() {
    if (!_needUnload) return;
    _needUnload = false;
    // Templates are kept for the whole run (the catalogue holds them); nothing else is cached.
    spdlog::debug("unused assets released");
}

void AResourcesManager::LogLoaded(const std::string& path, size_t count,
                                  const std::string& typeName) {
    spdlog::info("[{}] : {} {} load !", path, count, typeName);
}

void AResourcesManager::CheckNumbering(const engine::AssetDatabase& db, const std::string& path,
                                       int startIndex, int end, const std::string& typeName) {
    // Splits the path at its last slash: "a/b/Item" gives folder "a/b" and prefix "Item".
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    const std::string prefix = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string first;  // the lowest-numbered file left out
    long firstNumber = -1;
    for (const std::string& asset : db.List(folder)) {
        const std::string name = AssetName(asset);
        if (asset != (folder.empty() ? name : folder + "/" + name)) continue;  // a subfolder's
        // Names equal to the bare prefix are skipped too, so `digits` below is never empty and
        // std::stol has something to read.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        // Nine digits at most keeps std::stol in range even where long has 32 bits: 999999999 is
        // below 2147483647.
        if (digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const long number = std::stol(digits);
        // Comparing the text as well catches leading zeros: with start 1 and end 3, "02" has the
        // number 2, but the loader only asked for "2". Numbers below the start are ignored, since
        // the list was never meant to hold them.
        const bool loaded =
            number >= startIndex && number < end && digits == std::to_string(number);
        if (loaded || number < startIndex) continue;
        if (firstNumber < 0 || number < firstNumber) {
            first = asset;
            firstNumber = number;
        }
    }
    if (firstNumber < 0) return;
    const std::string label = "Resources/" + first + ".json";
    const std::string expected = path + std::to_string(firstNumber);
    // The three errors are told apart in this order. A name that differs from path + number has
    // leading zeros. After that, a number equal to `end` means the file exists but gave no asset
    // of the type, and what remains lies beyond a gap.
    if (first != expected)
        throw engine::ContentError(label, "",
                                   "numbered files are named '" + expected +
                                       "' (no leading zeros): this one is never loaded");
    if (firstNumber == end)
        throw engine::ContentError(
            label, "", "its root carries no " + typeName + ", so the numbered list ends before it");
    throw engine::ContentError(label, "",
                               "numbered after a gap: there is no '" + path + std::to_string(end) +
                                   "', so it is never loaded");
}

std::string AResourcesManager::AssetName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace game
