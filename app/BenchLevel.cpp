/*
 * Crowds the current map's step with monsters of both sides and wakes them, then sums up the
 * measured frame times in one printed line. The two functions share no state: the caller gathers
 * the times in between.
 */
#include "app/BenchLevel.h"

#include <algorithm>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>
#include <spdlog/spdlog.h>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Window.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/monsters/Monster.h"

namespace app {

// Needs the game, its resources and a map with a current step; if one is absent it warns and
// changes nothing.
void StartBenchLevel(engine::Scene& scene) {
    game::Game* g = game::MVBehaviour::GAME.Get();
    game::ResourcesManager* res = game::MVBehaviour::RESOURCESMANAGER.Get();
    game::Map* map = g ? g->map() : nullptr;
    game::Steps* steps = map ? map->steps() : nullptr;
    game::Step* step = steps ? steps->step() : nullptr;
    if (!g || !res || !step) {
        spdlog::warn("bench: no level to play; timing the home screen");
        return;
    }
    g->SetState(game::Game::States::Playing);
    // Wild monsters beside the step's own up to six, and six of the team.
    const int own = static_cast<int>(step->gameObject()->GetComponentsInChildren<game::Monster>().size());
    for (int i = 0; i < 6; ++i) {
        // With 4 of its own, only i = 0 and 1 add one, making 6; with 6 or more, none is added.
        if (i < 6 - own)
            if (game::Monster* wild = engine::Instantiate(res->GetMonster(i % 3), glm::vec3(-4.f + 2.f * i, 0, 9),
                                                          glm::quat(1, 0, 0, 0), step->transform()))
                wild->SetEnemy(true);
        game::Monster* ally = engine::Instantiate(res->GetMonster(3 + i % 2), glm::vec3(-4.f + 1.6f * i, 0, 2),
                                                  glm::quat(1, 0, 0, 0), map->transform());
        // Only five indices are used, so the sixth ally shares index 0 with the first.
        if (ally) map->AddAllyMonsterAt(ally, i % 5);
    }
    for (engine::GameObject* root : scene.roots())
        for (game::Monster* m : root->GetComponentsInChildren<game::Monster>()) m->Active();
}

// Takes the times by value because it sorts them, leaving the caller's order alone.
void PrintFrameTimes(std::vector<double> frameMs, const engine::Window& window, float renderScale,
                     bool chosen) {
    if (frameMs.empty()) return;
    std::sort(frameMs.begin(), frameMs.end());
    const auto at = [&](double q) {
        // Picks a measured time without interpolating: with 10 frames the median is index 5 and
        // p95 index 9. The clamp keeps q = 1 in range.
        return frameMs[std::min(frameMs.size() - 1, static_cast<size_t>(q * static_cast<double>(frameMs.size())))];
    };
    const glm::ivec2 d = window.drawableSize();
    std::printf("frames %zu at %dx%d on %s: median %.2f ms, p95 %.2f ms, render scale %.2f%s\n",
                frameMs.size(), d.x, d.y, window.rendererName().c_str(), at(0.5), at(0.95),
                static_cast<double>(renderScale), chosen ? " (auto)" : "");
    std::fflush(stdout);
}

}  // namespace app
