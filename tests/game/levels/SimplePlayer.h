// A simple player for the game tests: it plays a level through the same touch input a person uses,
// with a person's pace. Every `reaction` seconds it makes one decision: with a loaded cube in the
// hand and an enemy on the field it turns towards the nearest enemy and throws (a tap); with an
// empty hand it taps the first slot whose monster is ready (neither out on the field nor knocked
// out). It never recalls a monster and never tries a capture.
#pragma once

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/monsters/Monster.h"
#include "game/player/BtCaptureCube.h"
#include "game/player/CaptureCube.h"
#include "game/player/Character.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace test_support {

class SimplePlayer {
public:
    SimplePlayer(std::function<void()> frame, float reaction) : _frame(std::move(frame)), _reaction(reaction) {}

    // Plays until the level is won or lost, or `seconds` have passed; answers the final state.
    game::Game::States PlayFor(float seconds) {
        const int frames = int(seconds * 60 + 0.5f);
        const int pace = std::max(1, int(_reaction * 60 + 0.5f));
        for (int i = 0; i < frames; ++i) {
            game::Game* g = game::MVBehaviour::GAME.Get();
            if (!g || g->state() == game::Game::States::Win || g->state() == game::Game::States::Lose)
                break;
            if (i % pace == 0) Decide();
            _frame();
        }
        return game::MVBehaviour::GAME->state();
    }
    int throws() const { return _throws; }

private:
    void Decide() {
        game::Player* player = game::MVBehaviour::PLAYER.Get();
        game::Character* c = player ? player->character() : nullptr;
        if (!c) return;
        if (player->state() == game::Player::States::Throw) {
            const auto* cube = dynamic_cast<game::CaptureCube*>(c->throwable());
            if (cube && cube->pfMonsterToSpawn())
                if (const game::Monster* enemy = NearestEnemy(c->transform()->position())) {
                    Aim(*c, enemy->transform()->position());
                    Tap(centre());
                    ++_throws;
                }
            return;
        }
        if (player->state() == game::Player::States::None || player->state() == game::Player::States::Capture)
            if (game::BtCaptureCube* bt = ReadySlot(*player)) Tap(Centre(*bt));
    }

    static const game::Monster* NearestEnemy(const glm::vec3& from) {
        game::Map* map = game::MVBehaviour::GAME->map();
        const game::Monster* best = nullptr;
        for (game::AMonster* m : map ? map->MonstersOnCurrentStep() : std::vector<game::AMonster*>{}) {
            auto* monster = dynamic_cast<game::Monster*>(m);
            if (!monster || !monster->isEnemy() || !monster->isAlive()) continue;
            if (!best || glm::length(monster->transform()->position() - from) <
                             glm::length(best->transform()->position() - from))
                best = monster;
        }
        return best;
    }

    static game::BtCaptureCube* ReadySlot(game::Player& player) {
        game::MonsterInventory* inventory = player.monsterInventory.Get();
        game::Map* map = game::MVBehaviour::GAME->map();
        if (!inventory || !map || !inventory->gameObject()->activeInHierarchy()) return nullptr;
        for (game::BtCaptureCube* bt : inventory->SlotButtons()) {
            const engine::Button* action = bt->bAction.Get();
            if (!action || !action->interactable || bt->isMonsterKo()) continue;
            if (!inventory->SlotMonster(bt->BtID) || map->IsMonsterOnMap(bt->BtID)) continue;
            return bt;
        }
        return nullptr;
    }

    // Turns the character to face `target` with a slight upward lob, as a drag would.
    static void Aim(game::Character& c, const glm::vec3& target) {
        const glm::vec3 d = target - c.transform()->position();
        c.transform()->SetLocalEulerAngles({-8.f, glm::degrees(std::atan2(d.x, d.z)), 0.f});
    }

    static glm::vec2 centre() {
        return {engine::Services::ScreenWidth() * 0.5f, engine::Services::ScreenHeight() * 0.5f};
    }
    static glm::vec2 Centre(const game::BtCaptureCube& bt) {
        const engine::Button* action = bt.bAction.Get();
        const auto* rect = action ? action->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
        return rect ? rect->screenRect().center() : centre();
    }
    void Tap(const glm::vec2& at) {
        engine::Input::Down(0, at.x, at.y);
        _frame();
        engine::Input::Up(0, at.x, at.y);
    }

    std::function<void()> _frame;
    float _reaction;
    int _throws = 0;
};

}  // namespace test_support
