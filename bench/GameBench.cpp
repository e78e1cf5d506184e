// Headless simulation speed of a real level: the main scene and its first map, with six team
// monsters placed on the first step against six wild ones (the step's own and more), fighting on
// the navigation mesh.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <spdlog/spdlog.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/setup/EngineComponents.h"
#include "game/GameComponents.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/framework/MVManager.h"
#include "game/monsters/Monster.h"

namespace {

constexpr float FRAME = 1.f / 60.f;

struct Level {
    std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
    engine::AssetDatabase assets{CUBETAMER_ASSETS};
    engine::Scene scene;

    Level() {
        engine::Services::SetPrefs(prefs.get());
        game::MVBehaviour::ClearRegistry();
        game::MVManager::instance.Reset();
        assets.LoadScene("Main", scene);
        scene.Tick(FRAME);  // home: the first map is built
        game::Game* g = game::MVBehaviour::GAME.Get();
        game::Map* map = g->map();
        game::Step* step = map->steps()->step();
        game::ResourcesManager* res = game::MVBehaviour::RESOURCESMANAGER.Get();
        // Wild monsters beside the step's own up to six, and six of the team.
        const int own = static_cast<int>(step->gameObject()->GetComponentsInChildren<game::Monster>().size());
        for (int i = 0; i < 6; ++i) {
            if (i < 6 - own) {
                auto* wild = engine::Instantiate(res->GetMonster(i % 3), glm::vec3(-4.f + 2.f * i, 0, 9),
                                                 glm::quat(1, 0, 0, 0), step->transform());
                wild->SetEnemy(true);
            }
            auto* ally = engine::Instantiate(res->GetMonster(3 + i % 2), glm::vec3(-4.f + 1.6f * i, 0, 2),
                                             glm::quat(1, 0, 0, 0), map->transform());
            map->AddAllyMonsterAt(ally, i % 5);
        }
        scene.Tick(FRAME);
        g->SetState(game::Game::States::Playing);
        for (auto* m : scene.roots().front()->GetComponentsInChildren<game::Monster>()) m->Active();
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
        auto level = std::make_unique<Level>();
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
