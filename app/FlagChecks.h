// FlagChecks: the checks of the command line's values that CLI11 does not make as the game needs
// them. CLI11's own range check lets "nan" through (a run with --seconds nan would never end),
// reads "-1" as the largest unsigned number, and prints its bounds with six decimals; these say
// in one short line what was wrong and what is accepted: "--seconds: '-1' is out of range
// (0 to 86400)".
#pragma once

#include <charconv>
#include <filesystem>
#include <sstream>
#include <string>
#include <type_traits>

#include <CLI/CLI.hpp>

namespace app {

// A number as it is written in a message: 86400, 18446744073709551615.
template <class T>
std::string Shown(T value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// A finite number from `low` to `high`.
CLI::Validator NumberIn(double low, double high);

// A number from `low` to `high`, or the word `word`: "'2' is not a render scale (0.25 to 1, or
// auto)".
CLI::Validator NumberInOr(double low, double high, const std::string& word,
                          const std::string& what);

// A whole number of type T from `low` to `high`, never wrapped: a sign where T has none, or more
// digits than T holds, is out of range.
template <class T>
CLI::Validator WholeIn(T low, T high) {
    const std::string range = Shown(low) + " to " + Shown(high);
    return CLI::Validator(
        [low, high, range](std::string& text) -> std::string {
            if (std::is_unsigned_v<T> && text.size() > 1 && text[0] == '-' &&
                text.find_first_not_of("0123456789", 1) == std::string::npos)
                return "'" + text + "' is out of range (" + range + ")";
            T value{};
            const char* end = text.data() + text.size();
            const std::from_chars_result read = std::from_chars(text.data(), end, value);
            if (read.ec == std::errc::result_out_of_range ||
                (read.ec == std::errc() && read.ptr == end && (value < low || value > high)))
                return "'" + text + "' is out of range (" + range + ")";
            if (read.ec != std::errc() || read.ptr != end)
                return "'" + text + "' is not a whole number";
            return {};
        },
        "[" + Shown(low) + ", " + Shown(high) + "]");
}

// Whether `file` can be created or replaced (its folders are made). Tried before a run, so that
// a wrong path is said at once and not after the whole run; leaves no file that was not there.
bool CanWriteFile(const std::filesystem::path& file);
// Both paths name one existing file (through links or other spellings).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace app
