// Headless simulation speed of a real level: the main scene and its first map, with six team
// monsters placed on the first step against six wild ones (the step's own and more), fighting on
// the navigation mesh.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <spdlog/spdlog.h>

#include "app/BenchLevel.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/setup/EngineComponents.h"
#include "game/GameComponents.h"
#include "game/framework/MVManager.h"

namespace {

constexpr float FRAME = 1.f / 60.f;

struct Level {
    std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
    engine::AssetDatabase assets{CUBETAMER_ASSETS};
    engine::Scene scene;

    Level() {
        // The synthesised sounds the content names live in the build folder.
        assets.AddOverlay(CUBETAMER_GENERATED_ASSETS);
        engine::Services::SetPrefs(prefs.get());
        game::MVBehaviour::ClearRegistry();
        game::MVManager::instance.Reset();
        assets.LoadScene("Main", scene);
        scene.Tick(FRAME);  // home: the first map is built
        app::StartBenchLevel(scene);
    }
    ~Level() { engine::Services::SetPrefs(nullptr); }
};

void BM_TwelveMonstersFight(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    spdlog::set_level(spdlog::level::err);
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Level> level;
        try {
            level = std::make_unique<Level>();
        } catch (const engine::ContentError& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.ResumeTiming();
        // Ten seconds of play: the fight and whatever follows it.
        for (int i = 0; i < 600; ++i) level->scene.Tick(FRAME);
        frames += 600;
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(double(frames) * FRAME, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TwelveMonstersFight)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
