// The executable's entry: reads the command line, sets up the data folder, the store and the
// content, loads the main scene and runs its frame loop until the time is up or the player quits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::optional<double> seconds;  // stop after this much game time
    std::optional<std::filesystem::path> dataDir;
    std::optional<uint64_t> seed;
    // Content root (holds Resources/ and Scenes/); when unset, found from the binary's layout
    // (app/ContentLocation.h).
    std::optional<std::filesystem::path> assets;
    std::string logLevel = "info";
    bool checkContent = false;
    bool schema = false;                          // print the content format's JSON Schema and exit
    std::optional<std::filesystem::path> script;  // scripted play
    int width = 540, height = 1170;               // window size (--size WxH)
    bool sizeGiven = false;                       // --size was given: the size is kept as asked
    std::optional<std::filesystem::path> screenshot;  // PNG of the last frame (windowed)
    std::optional<int> benchFrames;                   // play this many frames and print frame times
    // The share of the picture's pixels the 3D world is drawn at; none: chosen from the frame
    // times while playing in the window, 1 in scripted runs and replays.
    std::optional<float> renderScale;
    std::optional<std::string> autoplay;      // levels for the computer player ("1-30")
    std::string autoplayProfile = "typical";  // its reaction and aiming error
    std::optional<float> autoplayReaction;    // overrides the profile's
    std::optional<float> autoplayAimError;    // overrides the profile's
    int autoplayTries = 3;
    bool autoplayNeverEvolve = false;
    std::optional<int> autoplayGrid;  // seeds per level and profile
    // Where the run keeps the stored game at the start of each level (for the grid; such a run
    // passes over a level it gives up).
    std::optional<std::filesystem::path> autoplaySnapshots;
    // Stored values applied to the store before the game starts (a grid's play).
    std::optional<std::filesystem::path> autoplayStart;
    std::optional<std::filesystem::path> report;  // the autoplay's report as JSON
    std::optional<std::filesystem::path> record;  // write a recording of the run
    std::optional<std::filesystem::path> replay;  // play a recording back
};

// The scene the game starts (Scenes/Main.json under the content root).
inline constexpr const char* MAIN_SCENE = "Main";

// Exit codes. A run stopped by SIGINT or SIGTERM exits 128 + the signal (app/StopRequest.h).
constexpr int EXIT_OK = 0;
constexpr int EXIT_CONTENT = 1;         // broken content or a failure while running
constexpr int EXIT_SCRIPT = 2;          // a wrong command line or script line, an unwritable file
constexpr int EXIT_WINDOW = 3;          // no window could be opened
constexpr int EXIT_LOCKED = 4;          // another game is using the data folder
constexpr int EXIT_REPLAY_DIFFERS = 5;  // a replay ended elsewhere than its recording did

int Main(int argc, char** argv);
int Run(const Options& options);

}  // namespace app
