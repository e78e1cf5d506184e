#include "app/Script.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace app {
namespace {

struct Grammar {
    const char* name;
    int minArgs;
    int maxArgs;
};
constexpr Grammar COMMANDS[] = {
    {"wait", 1, 1}, {"frames", 1, 1}, {"tap", 1, 1},      {"down", 2, 2},       {"move", 2, 2},
    {"up", 0, 0},   {"drag", 2, 3},   {"set-pref", 3, 3}, {"dump", 0, 0},       {"screenshot", 1, 1},
    {"quit", 0, 0}, {"point-at", 1, 1},
};

double Number(const std::string& text, const std::string& where) {
    size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(value))
        throw ScriptError(where + ": '" + text + "' is not a number");
    return value;
}

}  // namespace

std::vector<ScriptCommand> ParseScriptText(const std::string& text, const std::string& label) {
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        ScriptCommand cmd;
        cmd.line = line;
        if (!(words >> cmd.name)) continue;
        for (std::string w; words >> w;) cmd.args.push_back(w);
        const std::string where = label + ":" + std::to_string(line);
        const Grammar* g = nullptr;
        for (const Grammar& candidate : COMMANDS)
            if (cmd.name == candidate.name) g = &candidate;
        if (!g) throw ScriptError(where + ": unknown command '" + cmd.name + "'");
        const int n = static_cast<int>(cmd.args.size());
        if (cmd.name == "set-pref" && n > 3) {
            // A string value may hold spaces: everything after the type is the value.
            for (int i = 3; i < n; ++i) cmd.args[2] += " " + cmd.args[size_t(i)];
            cmd.args.resize(3);
        } else if (n < g->minArgs || n > g->maxArgs) {
            throw ScriptError(where + ": '" + cmd.name + "' takes " + std::to_string(g->minArgs) +
                              (g->maxArgs != g->minArgs ? " to " + std::to_string(g->maxArgs) : "") +
                              " argument(s), got " + std::to_string(n));
        }
        if (cmd.name == "wait" || cmd.name == "frames") {
            cmd.a = Number(cmd.args[0], where);
            if (cmd.a < 0) throw ScriptError(where + ": '" + cmd.args[0] + "' must not be negative");
            if (cmd.name == "frames" && cmd.a != std::floor(cmd.a))
                throw ScriptError(where + ": '" + cmd.args[0] + "' is not a whole number of frames");
        } else if (cmd.name == "down" || cmd.name == "move" || cmd.name == "drag") {
            cmd.a = Number(cmd.args[0], where);
            cmd.b = Number(cmd.args[1], where);
            cmd.c = cmd.args.size() > 2 ? Number(cmd.args[2], where) : 0.25;
            if (cmd.c < 0) throw ScriptError(where + ": a drag cannot take negative time");
        } else if (cmd.name == "set-pref") {
            const std::string& type = cmd.args[1];
            if (type == "int") {
                const double v = Number(cmd.args[2], where);
                if (v != std::floor(v) || std::abs(v) > 2147483647.0)
                    throw ScriptError(where + ": '" + cmd.args[2] + "' is not a whole number");
                cmd.a = v;
            } else if (type == "float") {
                cmd.a = Number(cmd.args[2], where);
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
    buffer << in.rdbuf();
    return ParseScriptText(buffer.str(), file.string());
}

}  // namespace app
