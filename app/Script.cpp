/*
 * Turns script text into a list of checked ScriptCommand values. ParseScript loads a file and
 * hands its text to ParseScriptText, which splits each line into words, finds the command's row in
 * COMMANDS, checks the argument count and then converts the numbers into a, b and c. The
 * conversions are stacked: Whole calls InRange, which calls Number, and each adds one test. The
 * first failed test throws, so a caller gets either the whole script or a ScriptError, never part
 * of a list.
 */
#include "app/Script.h"

#include "app/Decimal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace app {
namespace {

struct Grammar {
    const char* name;
    int minArgs;
    int maxArgs;
};
// Names are unique here. A new command needs a row in this table and a branch in
// ScriptRunner::RunCommand, which passes over a name it does not know.
constexpr Grammar COMMANDS[] = {
    {"wait", 1, 1}, {"frames", 1, 1}, {"tap", 1, 1},      {"down", 2, 2},       {"move", 2, 2},
    {"up", 0, 0},   {"drag", 2, 3},   {"set-pref", 3, 3}, {"dump", 0, 0},       {"screenshot", 1, 1},
    {"quit", 0, 0}, {"point-at", 1, 1}, {"hold", 1, 1}, {"tap-on", 1, 1},
};

// The whole word as a number; infinities (a word such as 1e400 or inf) are left to the range
// checks, which name the range.
double Number(const std::string& text, const std::string& where) {
    const std::optional<double> value = ReadDecimal(text);
    if (!value) throw ScriptError(where + ": '" + text + "' is not a number");
    return *value;
}

// Ten significant digits keep the 32-bit limits exact in messages: 2147483647 prints in full,
// where plain %g would give 2.14748e+09.
std::string Shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// A number of `what` within [low, high].
double InRange(const std::string& text, const std::string& where, const std::string& what,
               double low, double high) {
    const double value = Number(text, where);
    // Written as a negated "inside" test so that a NaN, which fails both comparisons, is refused
    // too.
    if (!(value >= low && value <= high))
        throw ScriptError(where + ": '" + text + "' is out of range: " + what + " from " +
                          Shown(low) + " to " + Shown(high));
    return value;
}

double Whole(const std::string& text, const std::string& where, const std::string& what, double low,
             double high) {
    // The range comes first: an infinity equals its own floor and would pass the whole-number
    // test.
    const double value = InRange(text, where, what, low, high);
    if (value != std::floor(value))
        throw ScriptError(where + ": '" + text + "' is not a whole number");
    return value;
}

}  // namespace

std::vector<ScriptCommand> ParseScriptText(const std::string& text, const std::string& label) {
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        // A '#' cuts the line wherever it stands, inside a set-pref value too.
        if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        ScriptCommand cmd;
        cmd.line = line;
        // A blank or comment-only line gives no command but is still counted, so reported line
        // numbers match the text.
        if (!(words >> cmd.name)) continue;
        for (std::string w; words >> w;) cmd.args.push_back(w);
        const std::string where = label + ":" + std::to_string(line);
        const Grammar* g = nullptr;
        for (const Grammar& candidate : COMMANDS)
            if (cmd.name == candidate.name) g = &candidate;
        if (!g) throw ScriptError(where + ": unknown command '" + cmd.name + "'");
        const int n = static_cast<int>(cmd.args.size());
        // For example, "set-pref NAME string Red Fox" has four arguments, which become NAME,
        // string and "Red Fox". The words are joined by single spaces, so wider gaps are not kept.
        if (cmd.name == "set-pref" && n > 3) {
            // A string value may hold spaces: everything after the type is the value.
            for (int i = 3; i < n; ++i) cmd.args[2] += " " + cmd.args[size_t(i)];
            cmd.args.resize(3);
        } else if (n < g->minArgs || n > g->maxArgs) {
            throw ScriptError(where + ": '" + cmd.name + "' takes " + std::to_string(g->minArgs) +
                              (g->maxArgs != g->minArgs ? " to " + std::to_string(g->maxArgs) : "") +
                              " argument(s), got " + std::to_string(n));
        }
        if (cmd.name == "wait" || cmd.name == "hold") {
            cmd.a = InRange(cmd.args[0], where, "seconds", 0, SCRIPT_MAX_SECONDS);
        } else if (cmd.name == "frames") {
            cmd.a = Whole(cmd.args[0], where, "frames", 0, SCRIPT_MAX_FRAMES);
        } else if (cmd.name == "down" || cmd.name == "move" || cmd.name == "drag") {
            cmd.a = InRange(cmd.args[0], where, "pixels", -SCRIPT_MAX_PIXELS, SCRIPT_MAX_PIXELS);
            cmd.b = InRange(cmd.args[1], where, "pixels", -SCRIPT_MAX_PIXELS, SCRIPT_MAX_PIXELS);
            cmd.c = cmd.args.size() > 2
                        ? InRange(cmd.args[2], where, "seconds", 0, SCRIPT_MAX_SECONDS)
                        : 0.25;
        } else if (cmd.name == "set-pref") {
            const std::string& type = cmd.args[1];
            if (type == "int") {
                cmd.a = Whole(cmd.args[2], where, "an int", std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max());
            } else if (type == "float") {
                // The store keeps single precision: anything larger would be stored as infinity.
                const double most = std::numeric_limits<float>::max();
                cmd.a = InRange(cmd.args[2], where, "a float", -most, most);
            } else if (type != "string") {
                throw ScriptError(where + ": unknown value type '" + type + "' (int, float or string)");
            }
        }
        out.push_back(std::move(cmd));
    }
    return out;
}

std::vector<ScriptCommand> ParseScript(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw ScriptError(file.string() + ": cannot be read");
    std::stringstream buffer;
    // An empty file gives empty text and so an empty list, which is not an error.
    buffer << in.rdbuf();
    return ParseScriptText(buffer.str(), file.string());
}

}  // namespace app
