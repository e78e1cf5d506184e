// The computer player over levels 1 to 30 from a fresh store, headless: wall time per hour of
// game time played, and how far it got.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>

#include <spdlog/spdlog.h>

#include "app/Autoplay.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/setup/EngineComponents.h"
#include "game/GameComponents.h"
#include "game/framework/MVManager.h"

namespace {

// Only the play itself is timed: building and tearing down the scene happen while the timer is
// paused.
void BM_AutoplayLevels1To30(benchmark::State& state) {
    // The last argument 0 keeps a value already set in the environment. Otherwise OpenAL Soft uses
    // its null output and needs no sound device.
    setenv("ALSOFT_DRIVERS", "null", 0);
    spdlog::set_level(spdlog::level::err);
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    double gameSeconds = 0.;
    int levels = 0, won = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto prefs = engine::PrefsStore::InMemory();
        engine::AssetDatabase assets{CUBETAMER_ASSETS};
        assets.AddOverlay(CUBETAMER_GENERATED_ASSETS);
        engine::Services::SetPrefs(prefs.get());
        // The registry and the manager instance outlive a scene, so they are emptied before the
        // new one loads.
        game::MVBehaviour::ClearRegistry();
        game::MVManager::instance.Reset();
        auto scene = std::make_unique<engine::Scene>();
        assets.LoadScene("Main", *scene);
        state.ResumeTiming();
        app::AutoplayOptions options;
        options.firstLevel = 1;
        options.lastLevel = 30;
        options.seed = 1;
        std::ostringstream progress;
        const double start = scene->time().time;
        const auto results = app::Autoplay(*scene, options, progress).Run();
        // Adds the difference, so game time already on the scene's clock is not counted.
        gameSeconds += scene->time().time - start;
        state.PauseTiming();
        levels = static_cast<int>(results.size());
        won = 0;
        for (const auto& r : results) won += r.won ? 1 : 0;
        // The scene goes first, while the store is still set. The service's pointer is then
        // cleared before `prefs` is destroyed at the end of the pass.
        scene.reset();
        engine::Services::SetPrefs(nullptr);
        state.ResumeTiming();
    }
    state.counters["game_hours"] = gameSeconds / 3600.;
    // The inverted rate is measured seconds per game hour: 2 game hours in 60 seconds give 30.
    state.counters["wall_s_per_game_hour"] = benchmark::Counter(
        gameSeconds / 3600., benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["levels_played"] = levels;
    state.counters["levels_won"] = won;
}

}  // namespace

BENCHMARK(BM_AutoplayLevels1To30)->Unit(benchmark::kSecond)->Iterations(1);
