// A world for team and player tests: the shipped main scene loaded from the content, on a fresh
// in-memory store (prepared before the scene loads, as a stored game would be), at the home
// screen with the first map built.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/platform/Services.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/BtCaptureCube.h"
#include "game/player/Character.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"
#include "tests/game/GameTestSupport.h"

namespace team_test {

class TeamWorld : public ::testing::Test {
protected:
    void SetUp() override {
        assets.AddOverlay(CUBETAMER_GENERATED_ASSETS);
        _rumble = engine::Haptics::rumbleEnabled();
        engine::Haptics::SetRumbleEnabled(false);
        engine::Services::SetScreenSize(1248, 2688);
    }
    void TearDown() override {
        scene.reset();
        engine::Haptics::SetRumbleEnabled(_rumble);
    }

    // Stored values written before the game starts (keys as stored, e.g. "MONSTERS1").
    void Store(const std::string& key, const std::string& text) { env.prefs->SetString(key, text); }
    void StoreInt(const std::string& key, int value) { env.prefs->SetInt(key, value); }

    void Start() {
        scene = std::make_unique<engine::Scene>();
        game::MVBehaviour::ClearRegistry();
        assets.LoadScene("Main", *scene);
        Frame();
    }
    void Frame() { scene->Tick(1.f / 60.f); }
    void Run(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) Frame();
    }
    void Play() {
        game()->SetState(game::Game::States::Playing);
        Frame();
    }

    game::Game* game() const { return game::MVBehaviour::GAME.Get(); }
    game::Player* player() const { return game::MVBehaviour::PLAYER.Get(); }
    game::MonsterInventory* inventory() const { return player()->monsterInventory.Get(); }
    game::BtCaptureCube* Button(int slot) const {
        for (game::BtCaptureCube* bt : inventory()->SlotButtons())
            if (bt->BtID == slot) return bt;
        return nullptr;
    }
    std::vector<int> StoredTeam() const { return game::MVBehaviour::DATAMANAGER->GetMonsters(); }

    test_support::GameTestEnvironment env;
    engine::AssetDatabase assets{CUBETAMER_ASSETS};
    std::unique_ptr<engine::Scene> scene;

private:
    bool _rumble = false;
};

}  // namespace team_test
