/*
 * Fills a step with wild monsters, turns them into roamers and runs the capture round against the
 * clock. Start spawns the monsters, swaps their behaviours and subscribes to the game's state; the
 * change to Playing then starts the time bar, whose end wins the level. The bar belongs to the
 * in-game menu rather than to this map, so it is looked up at each use and has to be stopped when
 * the map is destroyed.
 */
#include "game/levels/Safari.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/core/MenuGame.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/core/TimeBar.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/monsters/Monster.h"
#include "game/monsters/RoamingBehaviour.h"

namespace game {

void Safari::Fields(engine::FieldVisitor& v) {
    Map::Fields(v);
    v("roamPoints", roamPoints);
    v("monsterPool", monsterPool);
    v("title", title);
}

void Safari::CheckContent(std::vector<std::string>& errors) const {
    Map::CheckContent(errors);
    const std::string where = engine::AssetDatabase::Place(*this);
    // A roamPoints object without children is reported just like a missing one, since the children
    // are what gets drawn.
    if (!roamPoints || roamPoints->childCount() == 0)
        errors.push_back(where + "/roamPoints: a safari needs at least one roam point");
    if (monsterPool.empty()) errors.push_back(where + "/monsterPool: a safari needs monsters to spawn");
    for (size_t i = 0; i < monsterPool.size(); ++i)
        if (monsterPool[i].empty())
            errors.push_back(where + "/monsterPool/" + std::to_string(i) + ": names no monster template");
}

// The upper bound is excluded: with 4 children the index runs from 0 to 3. Start copes with a null
// result by spawning under the step without a chosen point.
engine::Transform* Safari::GetRoamPoint() {
    engine::Transform* points = roamPoints.Get();
    const int n = points ? points->childCount() : 0;
    if (n == 0) return nullptr;
    return points->GetChild(engine::Random::RangeExclusive(0, n));
}

void Safari::Start() {
    Map::Start();
    Steps* s = steps();
    Step* step = s ? s->step() : nullptr;
    if (step && !monsterPool.empty()) {
        for (int i = 0; i < SPAWN_COUNT; ++i) {
            const int k = engine::Random::RangeExclusive(0, static_cast<int>(monsterPool.size()));
            Monster* pf = monsterPool[static_cast<size_t>(k)].Get();
            // An empty pool entry uses up its turn, so fewer than SPAWN_COUNT monsters may appear.
            if (!pf) continue;
            const engine::Transform* point = GetRoamPoint();
            // Made at its point, so its agent joins the crowd there.
            Monster* m = point ? engine::Instantiate(pf, point->position(), pf->transform()->rotation(),
                                                     step->transform())
                               : engine::Instantiate(pf, step->transform());
            if (!m) continue;
            // Wild, whatever order the step and the safari start in.
            m->SetEnemy(true);
        }
    }
    // Every monster of the steps roams instead of fighting, and is harder to wear down.
    std::vector<engine::Ref<Monster>> monsters;
    if (s)
        for (Monster* m : s->gameObject()->GetComponentsInChildren<Monster>(false)) monsters.emplace_back(m);
    for (const auto& ref : monsters) {
        Monster* m = ref.Get();
        if (!m) continue;
        // Destroyed at once, not at the end of the frame, so that the old behaviour is gone before
        // the roaming one is added and set.
        if (AMonsterBehaviour* old = m->aMonsterBehaviour()) scene()->DestroyImmediate(old);
        m->SetBehaviour(m->gameObject()->AddComponent<RoamingBehaviour>());
        // A monster of 4 hit points gets 12, while its damage stays as it was.
        m->BoostStats(HP_BOOST, SPEED_BOOST, 1.f);
    }
    if (Game* g = GAME.Get())
        _stateListener = g->onStateChange().AddListener(
            this, [this](Game::States state) { OnGameStateChange(state); });
}

void Safari::OnGameStateChange(Game::States newState) {
    if (newState != Game::States::Playing) return;
    // Set before the bar is looked up: without a bar, timeLeft then gives 0 instead of a full 20 s
    // that would never run down.
    _started = true;
    TimeBar* bar = timeBar();
    if (!bar) {
        spdlog::error("{}: the in-game screen has no time bar; the safari ends with its step",
                      gameObject()->name);
        return;
    }
    MVManager* mv = MVMANAGER.Get();
    if (mv && mv->soundManager) mv->soundManager->PlayEffect("SafariStart");
    // The bar's callback holds the steps by Ref and not the safari, so it wins the level only if
    // those steps still exist when time is up.
    const engine::Ref<Steps> s(steps());
    bar->Display(SAFARI_TIME, [s] {
        MVManager* manager = MVMANAGER.Get();
        if (manager && manager->soundManager) manager->soundManager->PlayEffect("SafariEnd");
        if (Steps* st = s.Get()) st->LevelWin();
    });
}

// Cancelling keeps the bar of an abandoned run from counting on into the next map. The listener
// captures this map, so it must be removed before the map is gone.
void Safari::OnDestroyNotQuitting() {
    Map::OnDestroyNotQuitting();
    if (TimeBar* bar = timeBar()) {
        bar->Cancel();
        bar->Hide();
    }
    if (Game* g = GAME.Get()) g->onStateChange().RemoveListener(_stateListener);
}

float Safari::timeLeft() const {
    if (!_started) return SAFARI_TIME;
    const TimeBar* bar = timeBar();
    // Clamped because the last tick may overshoot: -0.02 s left reads as 0.
    return bar ? std::max(bar->timeRemaining(), 0.f) : 0.f;
}

float Safari::fill() const {
    if (!_started) return 1.f;
    const TimeBar* bar = timeBar();
    return bar ? bar->fill() : 0.f;
}

// Null as soon as the game, its menu or the banner is missing; the callers each handle that case.
TimeBar* Safari::timeBar() const {
    Game* g = GAME.Get();
    MenuGame* menu = g ? g->menuGame.Get() : nullptr;
    return menu ? menu->timeBanner.Get() : nullptr;
}

}  // namespace game
