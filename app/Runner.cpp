#include "app/Runner.h"

#include <atomic>
#include <csignal>
#include <iostream>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "engine/setup/EngineComponents.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Services.h"
#include "engine/prefs/PrefsStore.h"
#include "game/GameComponents.h"

namespace app {
namespace {

std::atomic<bool> stopRequested{false};

void OnSignal(int) {
    stopRequested = true;
}

void SetUpLogging(const std::string& level) {
    // Logs go to standard error so that standard output stays for machine-readable output.
    auto logger = spdlog::stderr_color_mt("cubetamer");
    logger->set_pattern("[%l] %v");
    spdlog::set_default_logger(logger);
    spdlog::set_level(spdlog::level::from_str(level));
}

}  // namespace

int Main(int argc, char** argv) {
    Options options;
    options.assets = CUBETAMER_DEFAULT_ASSETS;

    CLI::App cli{"Cube Tamer: throw capture cubes, tame monsters, clear the steps."};
    cli.set_version_flag("--version", std::string("cubetamer ") + CUBETAMER_VERSION);
    cli.add_flag("--headless", options.headless, "No window: fixed 1/60 s frames, silent audio");
    cli.add_option("--seconds", options.seconds, "Stop after this many seconds of game time")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", options.dataDir,
                   "Folder of the stored progress (default $XDG_DATA_HOME/cubetamer or "
                   "~/.local/share/cubetamer)");
    cli.add_option("--seed", options.seed, "Seed of the random source, to repeat a run");
    cli.add_option("--assets", options.assets, "Content root holding Resources/ and Scenes/")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--log-level", options.logLevel, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));
    cli.add_option("--script", options.script, "Scripted play: run the commands of FILE (with --headless)")
        ->check(CLI::ExistingFile);
    cli.add_flag("--check-content", options.checkContent,
                 "Load every template and scene, report what is broken, and exit");
    CLI11_PARSE(cli, argc, argv);
    return Run(options);
}

int Run(const Options& options) {
    // Headless runs are silent and repeatable: OpenAL's null output, whatever the machine has.
    // Set before anything can open the audio device.
    if (options.headless) setenv("ALSOFT_DRIVERS", "null", 0);
    SetUpLogging(options.logLevel);
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();

    engine::AssetDatabase assets(options.assets);
    // Content rendered at build time (the synthesised sounds) lives in the build folder.
    if (std::error_code ec; std::filesystem::is_directory(CUBETAMER_GENERATED_ASSETS, ec))
        assets.AddOverlay(CUBETAMER_GENERATED_ASSETS);
    if (options.checkContent) {
        const auto errors = assets.CheckAll();
        for (const auto& e : errors) std::cerr << "error: " << e << "\n";
        std::cerr << (errors.empty() ? "content is sound\n" : "content has errors\n");
        return errors.empty() ? EXIT_OK : EXIT_CONTENT;
    }

    if (!options.headless) spdlog::warn("there is no window yet: running headless (--headless)");
    if (options.seed) engine::Random::Seed(*options.seed);
    std::vector<ScriptCommand> script;
    if (options.script) {
        if (!options.headless) {
            std::cerr << "error: --script needs --headless (the window does not exist yet)\n";
            return EXIT_SCRIPT;
        }
        try {
            script = ParseScript(*options.script);
        } catch (const ScriptError& e) {
            std::cerr << "error: " << e.what() << "\n";
            return EXIT_SCRIPT;
        }
    }

    const std::filesystem::path dataDir = engine::ResolveDataFolder(options.dataDir);
    engine::PrefsStore prefs(dataDir / "prefs.sqlite3");
    engine::AnalyticsLog analytics(dataDir / "analytics.jsonl");
    engine::Services::SetPrefs(&prefs);
    engine::Services::SetAnalytics(&analytics);
    spdlog::info("data folder: {}", dataDir.string());

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    int code = EXIT_OK;
    {
        engine::Scene scene;
        try {
            assets.LoadScene("Main", scene);
            if (options.script) {
                ScriptRunner(scene, std::move(script), options.script->string(), std::cout).Run();
            } else {
                const float frame = 1.f / 60.f;
                while (!stopRequested) {
                    if (options.seconds && scene.time().time >= *options.seconds - 1e-6) break;
                    scene.Tick(frame);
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
    prefs.Save();
    engine::Services::SetAnalytics(nullptr);
    engine::Services::SetPrefs(nullptr);
    return code;
}

}  // namespace app
