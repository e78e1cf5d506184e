#include "app/Runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <chrono>
#include <fstream>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>

#include "app/Autoplay.h"
#include "app/AutoplayGrid.h"
#include "app/BenchLevel.h"
#include "app/ContentLocation.h"
#include "app/FlagChecks.h"
#include "app/MonsterPortraits.h"
#include "app/Recording.h"
#include "app/Replay.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/StopRequest.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentSchema.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchInput.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Services.h"
#include "engine/platform/WindowFocus.h"
#include "tools/icongen/IconPainter.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/DesktopUrlOpener.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderScaleGovernor.h"
#include "engine/render/Window.h"
#include "engine/setup/EngineComponents.h"
#include "game/GameComponents.h"

namespace app {
namespace {

// The side of the window's icon, drawn as the desktop icon is.
constexpr int WINDOW_ICON_SIZE = 64;


// The longest run --seconds asks for: a day of game time, as for a script's wait.
constexpr double MAX_RUN_SECONDS = 86400;
// Frame times are kept in memory: a million frames (hours of play) is plenty for a median.
constexpr int MAX_BENCH_FRAMES = 1000000;
// Levels the computer player may be asked for.
constexpr int MAX_AUTOPLAY_LEVEL = 10000;

void SetUpLogging(const std::string& level) {
    // Logs go to standard error so that standard output stays for machine-readable output.
    auto logger = spdlog::stderr_color_mt("cubetamer");
    logger->set_pattern("[%l] %v");
    spdlog::set_default_logger(logger);
    spdlog::set_level(spdlog::level::from_str(level));
}

// The game's screen is its picture, not the window: layout, cameras and touches all count in
// the picture's pixels, whatever shape the player gives the window.
void FollowPicture(const engine::Window& window) {
    const engine::PictureRect picture = window.picture();
    // A minimised window has no picture; the game keeps the size it had.
    if (picture.size.x > 0 && picture.size.y > 0)
        engine::Services::SetScreenSize(picture.size.x, picture.size.y);
}

void Draw(engine::Window& window, engine::FrameRenderer& renderer, engine::Scene& scene) {
    renderer.Render(scene, window.drawableSize(), window.picture());
}

// Draws the frame just played and shows it; follows the window's size.
void Present(engine::Window& window, engine::FrameRenderer& renderer, engine::Scene& scene) {
    if (window.TakeResized()) FollowPicture(window);
    Draw(window, renderer, scene);
    window.SwapBuffers();
}

// Real time: each frame advances the game by the time the last one took (the scene caps a long
// stall), so the game runs at the same speed however fast frames come.
void PlayWindowed(const Options& options, engine::Window& window, engine::FrameRenderer& renderer,
                  engine::Scene& scene) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> frameMs;
    if (options.benchFrames) frameMs.reserve(static_cast<size_t>(*options.benchFrames));
    bool benchStarted = false;
    // Without a scale asked for, the frames' own times choose it.
    std::optional<engine::RenderScaleGovernor> governor;
    if (!options.renderScale) governor.emplace();
    auto last = Clock::now();
    // Only a player at the window pauses the game by looking away: scripts, benches and timed runs
    // play on, or they would never end.
    engine::WindowFocus& focus = engine::Services::Focus();
    focus.SetFollowed(!options.benchFrames && !options.seconds);
    scene.Tick(1.f / 60.f);
    while (!StopRequested() && !window.quitRequested() && !scene.quitting()) {
        if (options.seconds && scene.time().time >= *options.seconds - 1e-6) break;
        if (options.benchFrames && !benchStarted) {
            StartBenchLevel(scene);
            benchStarted = true;
        }
        window.PollEvents(engine::TouchInput::Of(scene));
        if (focus.followed()) focus.Report(window.focused());
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        scene.Tick(dt);
        if (window.TakeResized()) FollowPicture(window);
        Draw(window, renderer, scene);
        // With vsync the swap rounds every frame up to the refresh, and a lowered scale could
        // never be raised again: the frame is then judged on its drawing alone. Without it the
        // whole frame counts, and the drawing is not forced to finish (a software rasteriser
        // draws the next frame's start beside this one's end).
        const bool judgeDrawing = governor && window.vsync();
        if (judgeDrawing) window.FinishDrawing();
        const double drawn = std::chrono::duration<double, std::milli>(Clock::now() - now).count();
        window.SwapBuffers();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - now).count();
        if (governor && governor->AddFrame(judgeDrawing ? drawn : ms)) {
            spdlog::debug("render scale {:.2f} after frames of {:.1f} ms", governor->scale(),
                          judgeDrawing ? drawn : ms);
            renderer.SetRenderScale(governor->scale());
        }
        if (options.benchFrames) {
            frameMs.push_back(ms);
            if (static_cast<int>(frameMs.size()) >= *options.benchFrames) break;
        }
    }
    focus.SetFollowed(false);
    if (options.benchFrames)
        PrintFrameTimes(frameMs, window, renderer.renderScale(), governor.has_value());
}

// The computer player over the levels asked for; the table on standard output, the JSON
// report to its file.
int PlayAutomatically(const Options& options, engine::Scene& scene) {
    AutoplayOptions play;
    ParseLevels(*options.autoplay, MAX_AUTOPLAY_LEVEL, play.firstLevel, play.lastLevel);
    const AutoplayProfile* profile = FindProfile(options.autoplayProfile);
    play.profile = profile->name;
    play.reaction = options.autoplayReaction.value_or(profile->reaction);
    play.aimError = options.autoplayAimError.value_or(profile->aimError);
    play.tries = options.autoplayTries;
    play.evolve = !options.autoplayNeverEvolve;
    play.seed = options.seed.value_or(0);
    if (options.autoplaySnapshots) {
        play.goOn = true;
        const std::filesystem::path dir = *options.autoplaySnapshots;
        play.onLevelStart = [dir](int level, const std::set<std::pair<int, bool>>& refused) {
            const std::filesystem::path file = dir / ("level-" + std::to_string(level) + ".json");
            WriteSnapshot(file, StoredValues(engine::Services::Prefs()));
            // What the player had learnt by then goes with the stored game it played from.
            std::ofstream(std::filesystem::path(file).replace_extension(".learnt"))
                << RefusedText(refused);
        };
    }
    if (options.autoplayStart) {
        std::ifstream in(
            std::filesystem::path(*options.autoplayStart).replace_extension(".learnt"));
        std::ostringstream text;
        text << in.rdbuf();
        play.refused = ParseRefused(text.str());
    }
    const std::vector<LevelResult> results =
        Autoplay(scene, play, std::cout, [] { return StopRequested(); }).Run();
    std::cout << ReportTable(results);
    if (options.report) {
        std::ofstream out(*options.report);
        out << ReportJson(results, play).dump(1) << "\n";
        if (!out) {
            std::cerr << "error: --report: cannot write '" << options.report->string() << "'\n";
            return EXIT_SCRIPT;
        }
    }
    return EXIT_OK;
}

// The grid: every level from the reference run's snapshots, by every profile, in child
// processes of this binary.
int PlayGridOfLevels(const Options& options) {
    GridOptions grid;
    ParseLevels(*options.autoplay, MAX_AUTOPLAY_LEVEL, grid.firstLevel, grid.lastLevel);
    grid.seeds = *options.autoplayGrid;
    grid.tries = options.autoplayTries;
    grid.referenceSeed = options.seed.value_or(1);
    grid.binary = RunningExecutable();
    grid.assets = options.assets;
    grid.workers = std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    InstallStopHandlers();
    try {
        const GridResult result = PlayGrid(grid, std::cerr);
        std::cout << GridTable(result);
        if (options.report) {
            std::ofstream out(*options.report);
            out << GridJson(result, grid).dump(1) << "\n";
            if (!out) {
                std::cerr << "error: --report: cannot write '" << options.report->string() << "'\n";
                return EXIT_SCRIPT;
            }
        }
    } catch (const std::runtime_error& e) {
        std::cerr << "error: " << e.what() << "\n";
        return EXIT_CONTENT;
    }
    return EXIT_OK;
}

// Where the content is read from, for its version stamp.
std::vector<std::filesystem::path> ContentRoots(const ContentLocation& content) {
    std::vector<std::filesystem::path> roots{content.assets};
    if (content.generated) roots.push_back(*content.generated);
    return roots;
}

// A replay's store lives in a folder of its own, private to the user (mkdtemp: an unguessable
// name, mode 0700), named after the replaying process. Folders left by replays that were killed
// (their process gone) are removed first.
std::filesystem::path ReplayFolder() {
    std::error_code ec;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    const std::string prefix = "cubetamer-replay-";
    for (const auto& entry : std::filesystem::directory_iterator(tmp, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid())
            continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
        std::error_code gone;
        std::filesystem::remove_all(entry.path(), gone);
    }
    std::string pattern = (tmp / (prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        spdlog::error("replay: cannot make a private folder in {}: {}", tmp.string(),
                      std::strerror(errno));
        return {};
    }
    return pattern;
}

struct FolderRemover {
    std::filesystem::path dir;
    ~FolderRemover() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

int Main(int argc, char** argv) {
    // A file-size limit (ulimit -f) would kill the game at the write that crosses it; ignored,
    // the write fails instead, and the store goes on in memory with the player told.
    std::signal(SIGXFSZ, SIG_IGN);
    Options options;

    CLI::App cli{"Cube Tamer: throw capture cubes, tame monsters, clear the steps."};
    cli.set_version_flag("--version", std::string("cubetamer ") + CUBETAMER_VERSION);
    cli.add_flag("--headless", options.headless, "No window: fixed 1/60 s frames, silent audio");
    cli.add_option("--seconds", options.seconds,
                   "Stop after this many seconds of game time (not with --script or --autoplay, "
                   "which end on their own)")
        ->check(NumberIn(0, MAX_RUN_SECONDS));
    cli.add_option("--data-dir", options.dataDir,
                   "Folder of the stored progress (default $XDG_DATA_HOME/cubetamer or "
                   "~/.local/share/cubetamer)");
    cli.add_option("--seed", options.seed, "Seed of the random source, to repeat a run")
        ->check(WholeIn<uint64_t>(0, std::numeric_limits<uint64_t>::max()));
    cli.add_option("--assets", options.assets, "Content root holding Resources/ and Scenes/")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--log-level", options.logLevel,
                   "trace, debug, info, warn, error, critical or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));
    cli.add_option("--script", options.script,
                   "Scripted play: run the commands of FILE (in the window, or with --headless)")
        ->check(CLI::ExistingFile);
    std::string size;
    cli.add_option("--size", size,
                   "Window size in pixels, WxH (default 540x1170; not with --headless or "
                   "--autoplay, which have no window)");
    cli.add_option("--screenshot", options.screenshot,
                   "Windowed: save the last frame as a PNG file");
    cli.add_option("--bench-frames", options.benchFrames,
                   "Windowed: play N frames of a level, then print the median and 95th-percentile "
                   "frame time")
        ->check(WholeIn(1, MAX_BENCH_FRAMES));
    std::string renderScale = "auto";
    CLI::Option* renderScaleFlag =
        cli.add_option("--render-scale", renderScale,
                       "Windowed: draw the 3D world at S (0.25 to 1) of the picture's pixels, or "
                       "auto (the default) to choose from the frame times")
            ->check(
                NumberInOr(engine::FrameRenderer::MIN_RENDER_SCALE, 1, "auto", "a render scale"));
    cli.add_option("--autoplay", options.autoplay,
                   "Headless: a computer player plays LEVELS (\"1-30\" or \"4\") through the "
                   "touch input, and prints a report");
    cli.add_option("--autoplay-profile", options.autoplayProfile,
                   "The computer player's kind: typical (1 s, 5 degrees, the default), slow "
                   "(2 s, 10 degrees) or very-slow (3 s, 20 degrees)")
        ->check(CLI::IsMember({"typical", "slow", "very-slow"}));
    cli.add_option("--autoplay-reaction", options.autoplayReaction,
                   "Seconds the computer player waits before each move (default: its profile's)")
        ->check(NumberIn(0, MAX_RUN_SECONDS));
    cli.add_option("--autoplay-aim-error", options.autoplayAimError,
                   "Largest aiming error of the computer player, degrees (default: its "
                   "profile's)")
        ->check(NumberIn(0, 90));
    cli.add_option("--autoplay-grid", options.autoplayGrid,
                   "With --autoplay: play every level from a reference run's start of it, by "
                   "every profile, with SEEDS seeds each, and print how often each one wins")
        ->check(WholeIn(1, 64));
    cli.add_option("--autoplay-snapshots", options.autoplaySnapshots)->group("");
    cli.add_option("--autoplay-start", options.autoplayStart)->group("")->check(CLI::ExistingFile);
    cli.add_flag("--autoplay-never-evolve", options.autoplayNeverEvolve,
                 "With --autoplay: the computer player never evolves its team");
    cli.add_option("--autoplay-tries", options.autoplayTries,
                   "Plays of a level before the computer player gives up (default 3)")
        ->check(WholeIn(1, 100));
    cli.add_option("--report", options.report, "With --autoplay: write the report as JSON to FILE");
    cli.add_option("--record", options.record,
                   "Write a recording of the run to FILE (seed, time steps, fingers, final state)");
    cli.add_option("--replay", options.replay,
                   "Play the recording FILE again and say whether it ends as recorded")
        ->check(CLI::ExistingFile);
    cli.add_flag("--check-content", options.checkContent,
                 "Load every template and scene, report what is broken, and exit");
    cli.add_flag("--schema", options.schema,
                 "Print the JSON Schema of the content files (templates and scenes), and exit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here too, with 0; a wrong command line has one code.
        return cli.exit(e) == 0 ? EXIT_OK : EXIT_SCRIPT;
    }
    if (!size.empty()) {
        options.sizeGiven = true;
        switch (engine::ParseWindowSize(size, options.width, options.height)) {
            case engine::WindowSizeParse::Ok:
                break;
            case engine::WindowSizeParse::NotASize:
                std::cerr << "--size: '" << size
                          << "' is not WIDTHxHEIGHT in pixels (e.g. 540x1170)\n";
                return EXIT_SCRIPT;
            case engine::WindowSizeParse::TooLarge:
                std::cerr << "--size: '" << size << "' is too large: at most "
                          << engine::MAX_WINDOW_SIDE << " pixels a side\n";
                return EXIT_SCRIPT;
            case engine::WindowSizeParse::TooSmall:
                std::cerr << "--size: '" << size << "' is too small to read: at least "
                          << engine::MIN_WINDOW_WIDTH << "x" << engine::MIN_WINDOW_HEIGHT << "\n";
                return EXIT_SCRIPT;
        }
    }
    if (options.seconds && (options.script || options.autoplay)) {
        std::cerr << "--seconds stops a free run: it cannot go with "
                  << (options.script ? "--script" : "--autoplay") << ", which ends on its own\n";
        return EXIT_SCRIPT;
    }
    if (!size.empty() && (options.headless || options.autoplay)) {
        std::cerr << "--size is the window's: it cannot go with "
                  << (options.autoplay ? "--autoplay" : "--headless") << "\n";
        return EXIT_SCRIPT;
    }
    if (options.headless && (options.screenshot || options.benchFrames)) {
        std::cerr << "--screenshot and --bench-frames need the window (drop --headless)\n";
        return EXIT_SCRIPT;
    }
    if (renderScale != "auto") options.renderScale = std::stof(renderScale);
    if (renderScaleFlag->count() > 0 && (options.headless || options.autoplay)) {
        std::cerr << "--render-scale draws in the window: it cannot go with "
                  << (options.autoplay ? "--autoplay" : "--headless") << "\n";
        return EXIT_SCRIPT;
    }
    if (options.autoplay) {
        int first = 0, last = 0;
        if (!ParseLevels(*options.autoplay, MAX_AUTOPLAY_LEVEL, first, last)) {
            std::cerr << "--autoplay: '" << *options.autoplay
                      << "' is not a level or a range of levels (e.g. 1-30, from 1 to "
                      << MAX_AUTOPLAY_LEVEL << ")\n";
            return EXIT_SCRIPT;
        }
        if (options.script) {
            std::cerr << "--autoplay and --script both play the game: choose one\n";
            return EXIT_SCRIPT;
        }
        if (options.autoplayGrid && (options.autoplaySnapshots || options.autoplayStart)) {
            std::cerr << "--autoplay-grid makes its own snapshots and starts\n";
            return EXIT_SCRIPT;
        }
        options.headless = true;
    } else if (options.report) {
        std::cerr << "--report is the autoplay's report: it needs --autoplay\n";
        return EXIT_SCRIPT;
    } else if (options.autoplayGrid) {
        std::cerr << "--autoplay-grid plays the levels of --autoplay: it needs --autoplay\n";
        return EXIT_SCRIPT;
    }
    if (options.replay) {
        // The recording holds the seed, the screen and the fingers: nothing else may steer it.
        const char* other = options.record        ? "--record"
                            : options.script      ? "--script"
                            : options.autoplay    ? "--autoplay"
                            : options.seed        ? "--seed"
                            : options.seconds     ? "--seconds"
                            : options.benchFrames ? "--bench-frames"
                            : !size.empty()       ? "--size"
                            : options.dataDir     ? "--data-dir (it starts from the recorded store)"
                                                  : nullptr;
        if (other) {
            std::cerr << "--replay plays a recording as it was: it cannot take " << other << "\n";
            return EXIT_SCRIPT;
        }
    }
    if (options.record && (options.autoplay || options.benchFrames)) {
        std::cerr << "--record keeps a player's or a script's run, not "
                  << (options.autoplay ? "--autoplay" : "--bench-frames") << "\n";
        return EXIT_SCRIPT;
    }
    // A recording written over the script being read would lose the player's script.
    if (options.record && options.script && SameFile(*options.record, *options.script)) {
        std::cerr << "--record: '" << options.record->string()
                  << "' is the --script file being played\n";
        return EXIT_SCRIPT;
    }
    if (options.record && !CanWriteFile(*options.record)) {
        std::cerr << "--record: cannot write '" << options.record->string() << "'\n";
        return EXIT_SCRIPT;
    }
    if (options.report && !CanWriteFile(*options.report)) {
        std::cerr << "--report: cannot write '" << options.report->string() << "'\n";
        return EXIT_SCRIPT;
    }
    if (options.screenshot && !CanWriteFile(*options.screenshot)) {
        std::cerr << "--screenshot: cannot write '" << options.screenshot->string() << "'\n";
        return EXIT_SCRIPT;
    }
    return Run(options);
}

int Run(const Options& options) {
    if (options.autoplayGrid) {
        SetUpLogging(options.logLevel);
        return PlayGridOfLevels(options);
    }
    // Headless runs are silent and repeatable: OpenAL's null output, whatever the machine has.
    // Set before anything can open the audio device.
    if (options.headless) setenv("ALSOFT_DRIVERS", "null", 0);
    SetUpLogging(options.logLevel);
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    if (options.schema) {
        // Standard output holds the schema alone: the build writes it to a file for editors.
        std::cout << engine::ContentSchema(engine::ComponentRegistry::Instance()).dump(2) << "\n";
        return EXIT_OK;
    }

    const ContentLocation content = LocateContent(
        options.assets, RunningExecutable(),
        {CUBETAMER_INSTALLED_DATA, CUBETAMER_DEFAULT_ASSETS, CUBETAMER_GENERATED_ASSETS});
    spdlog::debug("content: {} (generated: {})", content.assets.string(),
                  content.generated ? content.generated->string() : "none");
    engine::AssetDatabase assets(content.assets);
    // Content rendered at build time (the synthesised sounds) is an overlay over the written one.
    if (content.generated) assets.AddOverlay(*content.generated);
    if (options.checkContent) {
        const auto errors = assets.CheckAll({MAIN_SCENE});
        for (const auto& e : errors) std::cerr << "error: " << e << "\n";
        std::cerr << (errors.empty() ? "content is sound\n" : "content has errors\n");
        return errors.empty() ? EXIT_OK : EXIT_CONTENT;
    }

    std::optional<Recording> recording;
    if (options.replay) {
        try {
            recording = ReadRecordingFile(*options.replay);
        } catch (const RecordingError& e) {
            std::cerr << "error: " << e.what() << "\n";
            return EXIT_SCRIPT;
        }
        const RecordingHeader& h = recording->header;
        const std::string file = options.replay->string();
        if (h.game != CUBETAMER_VERSION)
            spdlog::warn("{}:2: recorded by Cube Tamer {}, this is {}; playing it all the same",
                         file, h.game, CUBETAMER_VERSION);
        if (const std::string here = ContentVersion(ContentRoots(content)); h.content != here)
            spdlog::warn(
                "{}:3: recorded with content {}, the content here is {}; playing it all "
                "the same, but it may not end as recorded",
                file, h.content, here);
        engine::Random::Seed(h.seed);
    }
    // A recording keeps its seed: one is picked when none was given.
    const std::optional<uint64_t> seed =
        options.record && !options.seed
            ? std::optional<uint64_t>(std::random_device{}() ^
                                      (uint64_t(std::random_device{}()) << 32))
            : options.seed;
    if (seed) engine::Random::Seed(*seed);
    std::vector<ScriptCommand> script;
    if (options.script) {
        try {
            script = ParseScript(*options.script);
        } catch (const ScriptError& e) {
            std::cerr << "error: " << e.what() << "\n";
            return EXIT_SCRIPT;
        }
    }

    // A replay starts from the recorded store, in memory, and leaves the player's own folder
    // alone: what it writes goes to a folder of its own, removed at the end.
    const std::filesystem::path dataDir =
        recording ? ReplayFolder() : engine::ResolveDataFolder(options.dataDir);
    if (dataDir.empty()) return EXIT_CONTENT;  // said where it failed
    const FolderRemover replayFolder{recording ? dataDir : std::filesystem::path()};
    // Held until the store is closed: a second game would overwrite this one's progress.
    std::optional<engine::DataFolderLock> folderLock;
    if (!recording) {
        folderLock.emplace(dataDir);
        if (folderLock->status() == engine::DataFolderLock::Status::HELD_BY_ANOTHER) {
            std::cerr << "error: another Cube Tamer is using " << dataDir.string() << "\n";
            return EXIT_LOCKED;
        }
    }
    std::unique_ptr<engine::PrefsStore> prefsStore =
        recording ? engine::PrefsStore::InMemory()
                  : std::make_unique<engine::PrefsStore>(dataDir / "prefs.sqlite3");
    engine::PrefsStore& prefs = *prefsStore;
    if (recording)
        for (const PrefWrite& w : recording->header.prefs) ApplyPref(prefs, w);
    if (options.autoplayStart) {
        try {
            for (const PrefWrite& w : ReadSnapshot(*options.autoplayStart)) ApplyPref(prefs, w);
        } catch (const std::runtime_error& e) {
            std::cerr << "error: --autoplay-start: " << e.what() << "\n";
            return EXIT_SCRIPT;
        }
    }
    engine::AnalyticsLog analytics(dataDir / "analytics.jsonl");
    engine::Services::SetPrefs(&prefs);
    engine::Services::SetAnalytics(&analytics);
    engine::Services::SetDataFolder(dataDir);
    spdlog::info("data folder: {}", dataDir.string());

    InstallStopHandlers();

    int code = EXIT_OK;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::FrameRenderer> renderer;
    // Addresses the game shows (the privacy policy) open in the browser only beside a window.
    engine::DesktopUrlOpener desktopUrls;
    if (!options.headless) {
        try {
            // The default size shrinks to fit a small display; a size asked for (or recorded)
            // is kept.
            window = std::make_unique<engine::Window>(
                "Cube Tamer", recording ? recording->header.width : options.width,
                recording ? recording->header.height : options.height,
                !recording && !options.sizeGiven);
            window->SetIcon(icongen::PaintIcon(WINDOW_ICON_SIZE), WINDOW_ICON_SIZE);
            renderer = std::make_unique<engine::FrameRenderer>(assets);
            // Scripts and replays draw the same picture every run: full size unless asked.
            renderer->SetRenderScale(options.renderScale.value_or(1.f));
        } catch (const std::exception& e) {
            std::cerr << "error: " << e.what() << " (use --headless where there is no display)\n";
            return EXIT_WINDOW;
        }
        FollowPicture(*window);
        engine::Services::SetUrlOpener(&desktopUrls);
    }
    if (recording) {
        // The buttons are where they were when recorded, whatever the window came out as.
        const RecordingHeader& h = recording->header;
        if (window && window->drawableSize() != glm::ivec2(h.width, h.height))
            spdlog::warn("replay: the window draws {}x{} pixels, the recording's screen was {}x{}",
                         window->drawableSize().x, window->drawableSize().y, h.width, h.height);
        engine::Services::SetScreenSize(h.width, h.height);
    }
    std::unique_ptr<Recorder> recorder;
    if (options.record) {
        RecordingHeader header;
        header.game = CUBETAMER_VERSION;
        header.content = ContentVersion(ContentRoots(content));
        header.seed = *seed;
        header.width = engine::Services::ScreenWidth();
        header.height = engine::Services::ScreenHeight();
        header.prefs = StoredValues(prefs);
        try {
            recorder = std::make_unique<Recorder>(*options.record, header);
        } catch (const RecordingError& e) {
            std::cerr << "error: " << e.what() << "\n";
            return EXIT_SCRIPT;
        }
    }
    {
        engine::Scene scene;
        try {
            assets.LoadScene(MAIN_SCENE, scene);
            if (renderer) AddMonsterPortraits(*renderer, scene);
            if (recorder) recorder->Attach(scene);
            if (options.autoplay) {
                code = PlayAutomatically(options, scene);
            } else if (recording) {
                ReplayDisplay display;
                if (window)
                    display.present = [&] {
                        // The recorded fingers play; the window's own are dropped.
                        engine::TouchInput dropped(scene);
                        window->PollEvents(dropped);
                        renderer->Render(scene, window->drawableSize());
                        window->SwapBuffers();
                    };
                display.stop = [&] {
                    return StopRequested() || (window && window->quitRequested());
                };
                const ReplayOutcome outcome = PlayRecording(*recording, scene, std::cout, display);
                if (outcome == ReplayOutcome::Differs || outcome == ReplayOutcome::Unfinished)
                    code = EXIT_REPLAY_DIFFERS;
            } else if (options.script) {
                ScriptRunner::Display display;
                if (window) {
                    display.present = [&] {
                        window->PollEvents(engine::TouchInput::Of(scene));
                        Present(*window, *renderer, scene);
                    };
                    display.screenshot = [&](const std::string& file) {
                        Draw(*window, *renderer, scene);
                        const bool ok = window->SaveScreenshot(file);
                        window->SwapBuffers();
                        return ok;
                    };
                }
                const auto stop = [&] {
                    return StopRequested() || (window && window->quitRequested());
                };
                ScriptRunner runner(scene, std::move(script), options.script->string(), std::cout,
                                    display, stop);
                if (recorder)
                    runner.SetCommandObserver(
                        [&](const ScriptCommand& c) { recorder->OnScriptCommand(c); });
                runner.Run();
            } else if (window) {
                PlayWindowed(options, *window, *renderer, scene);
            } else {
                const float frame = 1.f / 60.f;
                while (!StopRequested()) {
                    if (options.seconds && scene.time().time >= *options.seconds - 1e-6) break;
                    scene.Tick(frame);
                }
            }
            if (recorder) recorder->Finish(scene);
            if (window && options.screenshot) {
                Draw(*window, *renderer, scene);
                if (!window->SaveScreenshot(*options.screenshot)) {
                    std::cerr << "error: --screenshot: cannot write '"
                              << options.screenshot->string() << "'\n";
                    code = EXIT_SCRIPT;
                }
            }
        } catch (const engine::ContentError& e) {
            std::cerr << "error: " << e.what() << "\n";
            code = EXIT_CONTENT;
        } catch (const ScriptError& e) {
            std::cerr << "error: " << e.what() << "\n";
            code = EXIT_SCRIPT;
        }
        // Quit hooks run on every component before anything is destroyed.
        scene.Quit();
    }
    renderer.reset();
    window.reset();
    engine::Services::SetUrlOpener(nullptr);
    recorder.reset();
    prefs.Save();
    engine::Services::SetAnalytics(nullptr);
    engine::Services::SetPrefs(nullptr);
    if (code == EXIT_OK && StopRequested()) {
        spdlog::info("stopped by signal {}", StopSignal());
        code = StopExitCode();
    }
    return code;
}

}  // namespace app
