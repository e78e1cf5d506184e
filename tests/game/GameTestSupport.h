// Shared set-up for game tests: a fresh in-memory store, an empty registry and a live scene.
#pragma once

#include <memory>

#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/setup/EngineComponents.h"
#include "game/GameComponents.h"
#include "game/core/MVBehaviour.h"
#include "game/framework/MVManager.h"

namespace test_support {

struct GameTestEnvironment {
    GameTestEnvironment() {
        engine::RegisterEngineComponents();
        game::RegisterGameComponents();
        engine::Services::SetPrefs(prefs.get());
        game::MVBehaviour::ClearRegistry();
        game::MVManager::instance.Reset();
    }
    // A new, empty scene with an empty registry, for a table of cases in one test.
    void FreshScene() {
        scene = std::make_unique<engine::Scene>();
        game::MVBehaviour::ClearRegistry();
        game::MVManager::instance.Reset();
    }
    ~GameTestEnvironment() {
        scene.reset();
        engine::Services::SetPrefs(nullptr);
        game::MVBehaviour::ClearRegistry();
    }
    std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
};

}  // namespace test_support
