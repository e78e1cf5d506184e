// Scripted play: a text file of commands, one a line ('#' starts a comment), that drives the game
// through its real input path and prints its state. Parsing checks every line before play starts,
// each number against the range its command accepts; a wrong line is an error naming the file and
// the line. The first command runs after the game's first frame.
//
//   wait S                 advance S seconds of game time (0 to a day)
//   frames N               advance N frames (a whole number, 0 to a day's worth)
//   tap NAME|PATH          press and release the first shown button of that object name or
//                          ending with that path (MenuWin/bNext)
//   down X Y | move X Y | up   the finger at screen pixels (x right, y up, origin bottom-left;
//                          at most MAX_PIXELS either way, off the screen is allowed)
//   drag DX DY [S]         move the held finger by DX, DY pixels over S seconds (default 0.25)
//   set-pref KEY int|float|string VALUE   write the store; KEY as stored (LEVEL1); an int in the
//                          32-bit range, a float finite in single precision
//   dump                   print one JSON line describing the state (standard output)
//   screenshot FILE        windowed runs only (ignored with a log line when headless)
//   quit
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

struct ScriptCommand {
    std::string name;
    std::vector<std::string> args;
    double a = 0, b = 0, c = 0;  // numeric arguments where the command takes them, in range
    int line = 0;
};

// The ranges of a script's numbers. A day of game time is far beyond any check a script makes,
// and keeps every frame count well inside an int.
constexpr double SCRIPT_MAX_SECONDS = 86400;
constexpr double SCRIPT_MAX_FRAMES = SCRIPT_MAX_SECONDS * 60;
// Finger positions and drag distances in pixels: a hundred screens' worth either way.
constexpr double SCRIPT_MAX_PIXELS = 100000;

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads and checks a script; throws ScriptError ("FILE:LINE: message").
std::vector<ScriptCommand> ParseScript(const std::filesystem::path& file);
std::vector<ScriptCommand> ParseScriptText(const std::string& text, const std::string& label);

}  // namespace app
