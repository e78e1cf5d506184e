/*
 * Runs a trade level from the offer to the finished swap. Start chooses a wanted monster from the
 * team, then either builds the trader and opens the trade screen or skips the level. Accepting the
 * offer calls Exchange, which plays the rest as a chain of item changes and delayed callbacks. The
 * steps share the references to the trader, the wanted template and the displayed copy, and each
 * callback looks them up again because the map or its objects may be gone by then.
 */
#include "game/levels/MapTrade.h"

#include <spdlog/spdlog.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/DataManager.h"
#include "game/core/MenuExchange.h"
#include "game/core/MenuGame.h"
#include "game/core/ResourcesManager.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/levels/Trader.h"
#include "game/monsters/Monster.h"
#include "game/player/CaptureCube.h"
#include "game/player/Character.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace game {
namespace {
// Looked up afresh at each use, so a delayed callback sees the present player; null when there is
// no player or no inventory.
MonsterInventory* Team() {
    Player* player = MVBehaviour::PLAYER.Get();
    return player ? player->monsterInventory.Get() : nullptr;
}
Character* PlayerCharacter() {
    Player* player = MVBehaviour::PLAYER.Get();
    return player ? player->character() : nullptr;
}
// With either argument missing the image keeps the sprite it had.
void ShowPortrait(engine::Image* image, const Monster* m) {
    if (image && m) image->sprite = m->monsterCustomization.spriteMonster;
}
}  // namespace

void MapTrade::Fields(engine::FieldVisitor& v) {
    Map::Fields(v);
    v("tTrader", tTrader);
    v("tMonster", tMonster);
    v("tGivenMonster", tGivenMonster);
}

void MapTrade::CheckContent(std::vector<std::string>& errors) const {
    Map::CheckContent(errors);
    const std::string where = engine::AssetDatabase::Place(*this);
    if (!tTrader) errors.push_back(where + "/tTrader: the trade map needs a place for its trader");
    if (!tMonster) errors.push_back(where + "/tMonster: the trade map needs a place for the trader's monster");
    if (!tGivenMonster)
        errors.push_back(where + "/tGivenMonster: the trade map needs a place for the monster handed over");
}

Trader* MapTrade::trader() const {
    return _trader.Get();
}

Monster* MapTrade::givenMonster() const {
    return _givenMonster.Get();
}

void MapTrade::Start() {
    Map::Start();
    MonsterInventory* team = Team();
    if (team) team->Hide();

    ResourcesManager* res = RESOURCESMANAGER.Get();
    Trader* pf = res ? res->GetTrader() : nullptr;
    Steps* s = steps();
    Step* step = s ? s->step() : nullptr;
    // Drawn before anything is built, because an empty result decides below that no trader is
    // made. Without a team it is null, which counts as an empty team.
    _wantedMonster = engine::Ref<Monster>(team ? team->SelectRandomMonsterInInventory() : nullptr);

    Game* g = GAME.Get();
    MenuExchange* screen = g ? g->menuExchange.Get() : nullptr;
    const DataManager* data = DATAMANAGER.Get();
    const int level = data ? data->GetLevel() : 0;
    // Without a data manager the level reads as 0 and the trade as not made, so the offer can
    // still go ahead.
    const bool made = data && data->IsTradeDone(level);
    // Only a trade that is offered brings its trader (who greets, and leaves in smoke).
    if (!made && _wantedMonster && pf && step && screen) {
        // The place gives position and rotation, but the parent is the step in both cases; without
        // a place the trader is simply made under the step.
        const engine::Transform* place = tTrader.Get();
        _trader = engine::Ref<Trader>(
            place ? engine::Instantiate(pf, place->position(), place->rotation(), step->transform())
                  : engine::Instantiate(pf, step->transform()));
    }
    Trader* trader = _trader.Get();
    // A missing catalogue, template or step needs no test of its own here: each leaves _trader
    // empty.
    if (made || !_wantedMonster || !trader || !screen) {
        // Nothing to trade (or no one to trade with, or the trade was made before the run ended):
        // the level is skipped, and since the game is at the home screen already, the map of the
        // next level is built in this one's place.
        spdlog::info("trade level {} skipped: {}", level,
                     made               ? "its trade was made"
                     : !_wantedMonster ? "the team has no monster to trade"
                                       : "there is no trader");
        if (screen) screen->NextLevel();
        // NextLevel has to come first, so that the rebuild works from the level after this one.
        // Outside the home screen no rebuild is asked for.
        if (g && g->state() == Game::States::Home) g->RebuildFromStart();
        return;
    }
    if (Monster* given = trader->givenMonster.Get()) {
        _givenId = given->monsterId;
        // The copy hangs under tMonster, or under the map itself when that is not set. The
        // template stays untouched and is what the offer and the stored slot refer to.
        Monster* shown = engine::Instantiate(given, tMonster ? tMonster.Get() : transform());
        _givenMonster = engine::Ref<Monster>(shown);
        if (shown) {
            shown->SetEnemy(false);
            shown->SetIdle();
        }
    }
    // The screen keeps this callback until the player answers, so it holds a Ref instead of a bare
    // pointer: if the map has gone by then, the callback does nothing.
    screen->Display([self = engine::Ref<MapTrade>(this)] {
        if (MapTrade* map = self.Get()) map->Exchange();
    });
    ShowPortrait(trader->iWanted.Get(), _wantedMonster.Get());
    ShowPortrait(trader->iGiven.Get(), _givenMonster.Get());
    // The offer names the templates: the monster on display is a copy made for the map.
    screen->ShowOffer(_wantedMonster.Get(), trader->givenMonster.Get());
}

// Plays the gesture, then starts two independent cube sequences: the first carries the wanted
// monster away, the second stores and collects the given one. If the trader, team, character or
// wanted monster is missing, nothing starts at all.
void MapTrade::Exchange() {
    Trader* trader = _trader.Get();
    MonsterInventory* team = Team();
    Character* c = PlayerCharacter();
    if (!trader || !team || !c || !_wantedMonster) return;
    trader->Trade();
    // Taken while the wanted template still occupies its slot. Both cubes use this number, and the
    // second callback overwrites the slot, so looking it up later could miss.
    const int idWanted = team->GetMonsterInventoryIndex(_wantedMonster.Get());
    const engine::Ref<MapTrade> self(this);

    c->ChangeItem(c->pfCaptureCube.Get(), [self, idWanted](AThrowable* item) {
        MapTrade* map = self.Get();
        auto* cube = dynamic_cast<CaptureCube*>(item);
        Character* character = PlayerCharacter();
        if (!map || !cube || !character || !map->tGivenMonster) return;
        cube->SetMonsterToSpawn(map->_wantedMonster.Get(), idWanted);
        character->LaunchAt(map->tGivenMonster->position());
    });

    // The 2 s count from acceptance, not from the first throw, and the second cube is not held
    // back if the first could not be thrown.
    InvokeCallback(SECOND_CUBE_DELAY, [self, idWanted] {
        Character* character = PlayerCharacter();
        if (!self || !character) return;
        character->ChangeItem(character->pfCaptureCube.Get(), [self, idWanted](AThrowable* item) {
            MapTrade* map = self.Get();
            if (!map) return;
            Monster* given = map->_givenMonster.Get();
            ResourcesManager* res = RESOURCESMANAGER.Get();
            // Stored at once, with the mark that the level's trade is made: quitting right after
            // the swap keeps it and does not offer it again.
            if (MonsterInventory* inventory = Team(); inventory && given && res && idWanted >= 0) {
                // This guard has to live until the block ends: the new slot and the trade mark are
                // both written while it is in scope. A negative index skips the whole block, so a
                // trade that was not stored is not marked as made.
                const auto writes = ADataManager::GroupWrites();
                // The slot takes the catalogue's template for the id, not the displayed copy,
                // which is about to go into the cube.
                inventory->SetSlot(idWanted, res->GetMonster(given->monsterId));
                if (DataManager* data = DATAMANAGER.Get()) data->SetTradeDone(data->GetLevel());
            }
            if (auto* cube = dynamic_cast<CaptureCube*>(item)) cube->RetrieveMonster(given);
            // The allies are listed now and destroyed 3 s later. Holding them as Refs lets the
            // callback pass over those that have disappeared in the meantime.
            std::vector<engine::Ref<engine::GameObject>> allies;
            for (const auto& ally : map->myMonsters())
                if (ally) allies.emplace_back(ally->gameObject());
            map->InvokeCallback(FAREWELL_DELAY, [allies] {
                for (const auto& ally : allies)
                    if (engine::GameObject* o = ally.Get()) o->scene()->Destroy(o);
            });
            // The wave starts now and the trader is removed FAREWELL_DELAY later: with the swap at
            // 2.5 s, that is 5.5 s after acceptance.
            if (Trader* t = map->_trader.Get()) {
                t->Bye();
                const engine::Ref<engine::GameObject> leaving(t->gameObject());
                map->InvokeCallback(FAREWELL_DELAY, [leaving] {
                    if (engine::GameObject* o = leaving.Get()) o->scene()->Destroy(o);
                });
            }
        });
    });
}

}  // namespace game
