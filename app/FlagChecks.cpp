/*
 * Builds range checks for command-line numbers and tests paths on disk. Each builder returns a
 * CLI11 validator whose lambda answers an error sentence, or an empty string when the text is
 * accepted. The lambdas hold bounds and messages by copy, because the validator outlives the call
 * that made it. The path tests take the error-code forms of the file system calls.
 */
#include "app/FlagChecks.h"

#include "app/Decimal.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace app {

CLI::Validator NumberIn(double low, double high) {
    const std::string range = Shown(low) + " to " + Shown(high);
    return CLI::Validator(
        [low, high, range](std::string& text) -> std::string {
            const std::optional<double> read = ReadDecimal(text);
            if (!read) return "'" + text + "' is not a number";
            const double value = *read;
            if (value < low || value > high)
                return "'" + text + "' is out of range (" + range + ")";
            return {};
        },
        "[" + Shown(low) + ", " + Shown(high) + "]");
}

CLI::Validator NumberInOr(double low, double high, const std::string& word,
                          const std::string& what) {
    const std::string accepted = Shown(low) + " to " + Shown(high) + ", or " + word;
    return CLI::Validator(
        [low, high, word, what, accepted](std::string& text) -> std::string {
            if (text == word) return {};
            const std::optional<double> value = ReadDecimal(text);
            if (!value || !(*value >= low && *value <= high))
                return "'" + text + "' is not " + what + " (" + accepted + ")";
            return {};
        },
        "[" + accepted + "]");
}

bool CanWriteFile(const std::filesystem::path& file) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(file, ec);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Append mode leaves the content of an existing file alone. The temporary stream is closed
    // again before the removal below.
    if (!std::ofstream(file, std::ios::app | std::ios::binary)) return false;
    if (!existed) std::filesystem::remove(file, ec);
    return true;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    // A path that names nothing sets ec and counts as different.
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace app
