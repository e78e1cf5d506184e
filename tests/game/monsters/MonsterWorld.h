// A small world for monster tests: the scene singletons (game, catalogue, player, haptics), a
// storage scene for templates, and builders for monsters and maps made in code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/haptics/Haptics.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/setup/EngineComponents.h"
#include "game/core/Cam.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/framework/MVManager.h"
#include "game/framework/VibrationManager.h"
#include "game/levels/Stadium.h"
#include "game/monsters/AgentController.h"
#include "game/monsters/AggressiveBehaviour.h"
#include "game/monsters/Monster.h"
#include "game/player/Player.h"
#include "tests/game/GameTestSupport.h"

namespace monsters_test {

struct MonsterSetup {
    glm::vec3 position{0.f};
    float hp = 3;
    float range = 5;
    bool behaviour = true;  // an AggressiveBehaviour
};

class MonsterWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineComponents();  // templates clone their agents and images
        _rumble = engine::Haptics::rumbleEnabled();
        engine::Haptics::SetRumbleEnabled(false);
        engine::Scene& s = *env.scene;
        engine::GameObject* root = s.CreateUnderConstruction("Game");
        game = root->AddComponent<game::Game>();
        root->AddComponent<game::DataManager>();
        resources = root->AddComponent<game::ResourcesManager>();
        root->AddComponent<game::Cam>();
        player = s.CreateUnderConstruction("Player")->AddComponent<game::Player>();
        s.FinishConstruction(root);
        s.FinishConstruction(player->gameObject());
    }
    void TearDown() override { engine::Haptics::SetRumbleEnabled(_rumble); }

    // The framework root with its haptics service; without it hits pulse nothing.
    game::VibrationManager* AddHaptics() {
        engine::GameObject* o = env.scene->CreateUnderConstruction("MVManager");
        o->AddComponent<game::MVManager>();
        engine::GameObject* v = env.scene->CreateUnderConstruction("Vibration", o->transform());
        auto* vibration = v->AddComponent<game::VibrationManager>();
        env.scene->FinishConstruction(o);
        return vibration;
    }

    // A monster object (agent, controller, monster, behaviour) under `parent` in `scene`, hooks
    // not run yet when the scene is live.
    static game::Monster* BuildMonster(engine::Scene& scene, engine::Transform* parent,
                                       const MonsterSetup& setup) {
        engine::GameObject* o = scene.live() ? scene.CreateUnderConstruction("Monster", parent)
                                             : scene.CreateGameObject("Monster", parent);
        o->transform()->localPosition = setup.position;
        o->AddComponent<engine::NavMeshAgent>();
        o->AddComponent<game::AgentController>();
        auto* m = o->AddComponent<game::Monster>();
        m->hp = setup.hp;
        m->range = setup.range;
        if (setup.behaviour) o->AddComponent<game::AggressiveBehaviour>();
        return m;
    }
    // A live monster at the root, awake.
    game::Monster* SpawnMonster(const MonsterSetup& setup = {}) {
        game::Monster* m = BuildMonster(*env.scene, nullptr, setup);
        env.scene->FinishConstruction(m->gameObject());
        return m;
    }

    // A map template whose steps hold monsters at the given positions, made current through
    // the catalogue and the trip home. Answers the live map.
    game::Map* StartMap(const std::vector<std::vector<glm::vec3>>& steps, bool stadium = false);
    std::vector<game::Monster*> MonstersOnStep(game::Map* map, int step) const {
        engine::Transform* s = map->steps()->transform()->GetChild(step);
        return s->gameObject()->GetComponentsInChildren<game::Monster>();
    }
    // A team monster released onto the map at `slot`.
    game::Monster* AddAlly(game::Map* map, int slot, glm::vec3 position) {
        game::Monster* m = BuildMonster(*env.scene, map->transform(), {position});
        env.scene->FinishConstruction(m->gameObject());
        map->AddAllyMonsterAt(m, slot);
        return m;
    }

    void Frame() { env.scene->Tick(1.f / 60); }
    void Run(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) Frame();
    }

    test_support::GameTestEnvironment env;
    engine::Scene storage{engine::Scene::Kind::Storage};
    game::Game* game = nullptr;
    game::ResourcesManager* resources = nullptr;
    game::Player* player = nullptr;

private:
    bool _rumble = false;
};

inline game::Map* MonsterWorld::StartMap(const std::vector<std::vector<glm::vec3>>& steps,
                                         bool stadium) {
    engine::GameObject* m = storage.CreateGameObject("Map");
    game::Map* templ = stadium ? m->AddComponent<game::Stadium>() : m->AddComponent<game::Map>();
    engine::GameObject* all = storage.CreateGameObject("Steps", m->transform());
    all->AddComponent<game::Steps>();
    for (size_t i = 0; i < steps.size(); ++i) {
        engine::GameObject* step =
            storage.CreateGameObject("Step" + std::to_string(i), all->transform());
        step->AddComponent<game::Step>();
        engine::GameObject* stand = storage.CreateGameObject("Stand", step->transform());
        stand->transform()->localPosition = {0, 0, -5};
        for (const glm::vec3& at : steps[i]) BuildMonster(storage, step->transform(), {at});
    }
    resources->SetMapLast(templ);
    if (game->state() == game::Game::States::None) {
        Frame();  // the game starts at Home, which builds the map
    } else {
        game->SetState(game::Game::States::None);
        game->SetState(game::Game::States::Home);
    }
    return game->map();
}

}  // namespace monsters_test
