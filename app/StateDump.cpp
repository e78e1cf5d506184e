/*
 * Builds one JSON object that describes the running game at a single moment, from the clock and
 * the map down to the menus, lessons and settings. DumpState reaches the game through the static
 * references of MVBehaviour and finds the rest by scanning the scene's objects for components.
 * Much of this can be absent, so a section first writes null, false or an empty list and then
 * fills it in if its source is there. Every top-level key is therefore present in each dump, and a
 * reader can test values without first testing for keys.
 */
#include "app/StateDump.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/camera/CameraRig.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/AMenu.h"
#include "game/core/DataManager.h"
#include "game/core/EggManager.h"
#include "game/core/EvolutionManager.h"
#include "game/core/Game.h"
#include "game/core/LevelHud.h"
#include "game/core/Map.h"
#include "game/core/MenuExchange.h"
#include "game/core/MenuWin.h"
#include "game/core/SaveWarning.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/core/TutoCapture.h"
#include "game/core/TutoEvolveAtHome.h"
#include "game/framework/MVDataManager.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/framework/VibrationManager.h"
#include "game/levels/EnemyTrainer.h"
#include "game/levels/MapTrade.h"
#include "game/levels/Safari.h"
#include "game/core/PauseManager.h"
#include "game/framework/SettingManager.h"
#include "game/monsters/AMonsterBehaviour.h"
#include "game/monsters/Monster.h"
#include "game/player/BtCaptureCube.h"
#include "game/player/CaptureCube.h"
#include "game/player/CaptureSight.h"
#include "game/player/Character.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace app {

using game::MVBehaviour;

// The game, map, steps and player are looked up in the upper half and used again by later
// sections; any of them may be null, as on a menu with no level running. nlohmann::json keeps
// object keys sorted, so the printed order is alphabetical and does not follow the order of the
// assignments.
nlohmann::json DumpState(engine::Scene& scene) {
    nlohmann::json out;
    // Rounded so that the float sums of frame times print the same on every machine.
    out["time"] = std::round(scene.time().time * 1e6) / 1e6;
    out["frame"] = scene.time().frameCount;
    game::Game* g = MVBehaviour::GAME.Get();
    // Without a game object the state is the word "None" and not null, so this field is a string
    // in every dump; the player's state below follows the same rule.
    out["state"] = g ? game::ToString(g->state()) : "None";
    out["level"] = MVBehaviour::DATAMANAGER ? MVBehaviour::DATAMANAGER->GetLevel() : 0;

    out["map"] = nullptr;
    out["mapKind"] = nullptr;
    if (g && g->map()) {
        out["mapKind"] = std::string(g->map()->typeName());
        // The map being played; the catalogue's remembered choice is cleared by a win.
        game::Map* made = g->mapTemplate();
        // The path needs both the template and a current asset database. If either is missing,
        // "map" stays null while "mapKind" is still given.
        engine::AssetDatabase* db = engine::AssetDatabase::Current();
        if (made && db) out["map"] = db->PathOf(made->gameObject());
    }

    // Positions and angles are cut to four decimals, so 1.23456 prints as 1.2346 and tiny float
    // differences do not show up when two dumps are compared.
    auto vec = [](const glm::vec3& v) {
        return nlohmann::json::array({std::round(v.x * 1e4) / 1e4, std::round(v.y * 1e4) / 1e4,
                                      std::round(v.z * 1e4) / 1e4});
    };
    game::Map* map = g ? g->map() : nullptr;
    game::Steps* steps = map ? map->steps() : nullptr;
    // Both numbers fall back to 0 when there is no map or it has no steps, so read "steps" before
    // drawing anything from a "step" of 0.
    out["step"] = steps ? steps->actualStep() : 0;
    out["steps"] = steps ? steps->count() : 0;

    game::Player* player = MVBehaviour::PLAYER.Get();
    out["playerState"] = player ? game::ToString(player->state()) : "None";
    out["held"] = nullptr;
    out["character"] = nullptr;
    out["sight"] = nullptr;
    // The three fields above are filled from the outside in: "held" needs a character, and "sight"
    // needs a capture cube in that character's hand. A null "sight" can thus mean no character, no
    // item, another kind of item or no sight on the cube.
    if (game::Character* c = player ? player->character() : nullptr) {
        out["character"] = {{"position", vec(c->transform()->position())},
                            {"euler", vec(c->transform()->localEulerAngles())}};
        if (game::AThrowable* item = c->throwable()) {
            // The cast gives null for a throwable that is not a capture cube; such an item is
            // reported with cubeId -1 and a null monsterId. A cube with no monster set also has a
            // null monsterId, but keeps its own cubeId.
            auto* cube = dynamic_cast<game::CaptureCube*>(item);
            const game::Monster* inside = cube ? cube->pfMonsterToSpawn() : nullptr;
            out["held"] = {
                {"kind", std::string(item->typeName())},
                {"cubeId", cube ? cube->cubeId() : -1},
                {"monsterId", inside ? nlohmann::json(inside->monsterId) : nlohmann::json()}};
            // What the laser's aim shows while it is on in play.
            if (const game::CaptureSight* sight = cube ? cube->sight() : nullptr) {
                // The sight can be there with nothing under it: "monster" is then null, while the
                // fill and the marker are still reported.
                const game::Monster* aimed = sight->aimed();
                out["sight"] = {{"monster", aimed ? nlohmann::json(aimed->transform()->Path())
                                                  : nlohmann::json()},
                                {"fill", std::round(sight->fill() * 1e4) / 1e4},
                                {"marker", sight->markerShown()}};
            }
        }
    }

    // Every monster in the scene, scene order; templates are not in the scene.
    nlohmann::json monsters = nlohmann::json::array();
    // Null when the map has no steps or no step is current; "onStep" is then false for every
    // monster.
    game::Step* current = steps ? steps->step() : nullptr;
    for (engine::GameObject* o : scene.AllObjects()) {
        auto* m = o->GetComponent<game::Monster>();
        if (!m) continue;
        engine::Transform* target =
            m->aMonsterBehaviour() ? m->aMonsterBehaviour()->target() : nullptr;
        // "onStep" asks for two things, being active in the hierarchy and sitting somewhere below
        // the current step's transform, so a hidden monster of that step gives false. The target
        // is given as a path, which can be matched against the "path" of another entry.
        monsters.push_back(
            {{"path", o->transform()->Path()},
             {"id", m->monsterId},
             {"hp", std::round(m->hp * 1e4) / 1e4},
             {"maxHp", std::round(m->maxHp() * 1e4) / 1e4},
             {"enemy", m->isEnemy()},
             {"alive", m->isAlive()},
             {"active", m->isActive()},
             {"position", vec(o->transform()->position())},
             {"onStep",
              current && o->activeInHierarchy() && o->transform()->IsChildOf(current->transform())},
             {"target", target ? nlohmann::json(target->Path()) : nlohmann::json()}});
    }
    out["monsters"] = monsters;
    nlohmann::json allies = nlohmann::json::array();
    // An ally that is gone leaves a null in the list instead of being skipped, so the later ones
    // keep their index: with the second of three missing, the list is path, null, path.
    if (map)
        for (const auto& ally : map->myMonsters())
            allies.push_back(ally ? nlohmann::json(ally->transform()->Path()) : nlohmann::json());
    out["allies"] = allies;
    nlohmann::json team = nlohmann::json::array();
    nlohmann::json buttons = nlohmann::json::array();
    if (game::MonsterInventory* inventory = player ? player->monsterInventory.Get() : nullptr) {
        team = inventory->TeamIds();
        for (game::BtCaptureCube* bt : inventory->SlotButtons()) {
            const engine::Button* action = bt->bAction.Get();
            // Where it is on the screen, so a picture of the window can be read at the button.
            nlohmann::json rect;
            // A button without a RectTransform keeps "rect" as null.
            if (const auto* box = bt->GetComponent<engine::RectTransform>()) {
                const engine::Rect r = box->screenRect();
                // Four plain numbers in braces become a JSON array: left, bottom corner value,
                // width and height. A corner at (20, 30) with size 100 by 80 gives [20, 30, 100,
                // 80], not the opposite corner.
                rect = {r.min.x, r.min.y, r.size.x, r.size.y};
            }
            // "enabled" is false both when the slot has no action button and when that button is
            // not interactable.
            buttons.push_back({{"slot", bt->BtID},
                               {"enabled", action && action->interactable},
                               {"ko", bt->isMonsterKo()},
                               {"locked", !bt->isUnlock()},
                               {"icon", bt->IconName()},
                               {"selected", bt->selected()},
                               {"rect", rect}});
        }
    }
    out["team"] = team;
    out["buttons"] = buttons;

    // Each kind has its own test for being open: a menu answers shown(), the settings card counts
    // as open while its object is active, and the pause card answers paused(). One object is
    // listed once, even if it passes more than one test.
    nlohmann::json screens = nlohmann::json::array();
    for (engine::GameObject* o : scene.AllObjects()) {
        const auto* menu = o->GetComponent<game::AMenu>();
        const auto* settings = o->GetComponent<game::SettingManager>();
        const auto* pause = o->GetComponent<game::PauseManager>();
        // The settings card and the pause card lie over the screens as cards of their own.
        if ((menu && menu->shown()) || (settings && o->activeInHierarchy()) ||
            (pause && pause->paused()))
            screens.push_back(o->name);
    }
    out["screens"] = screens;
    out["camera"] = nullptr;
    // Stays null both without a rig and with a rig that has no winning camera.
    if (const engine::CameraRig* rig = engine::CameraRig::Find(scene))
        if (const engine::VirtualCamera* live = rig->Winner())
            out["camera"] = live->gameObject()->name;
    out["trainer"] = nullptr;
    // Only the first trainer in scene order is reported, whether or not it is active: "active" is
    // a field of its own. "monsters" counts the direct children of the team's transform, and is 0
    // when that reference is unset.
    for (engine::GameObject* o : scene.AllObjects()) {
        const auto* trainer = o->GetComponent<game::EnemyTrainer>();
        if (!trainer) continue;
        const engine::Transform* team = trainer->tMonstersTeam.Get();
        out["trainer"] = {
            {"name", trainer->firstname},       {"round", trainer->currentRound()},
            {"rounds", trainer->rounds.size()}, {"active", trainer->isActive()},
            {"defeated", trainer->defeated()},  {"monsters", team ? team->childCount() : 0}};
        break;
    }
    out["trade"] = nullptr;
    if (const auto* trade = map ? map->GetComponent<game::MapTrade>() : nullptr) {
        const game::Monster* wanted = trade->wantedMonster();
        // g needs no test here: a trade comes from map, and map is non-null only when g is.
        const game::MenuExchange* screen = g->menuExchange.Get();
        out["trade"] = {{"wanted", wanted ? nlohmann::json(wanted->monsterId) : nlohmann::json()},
                        {"given", trade->givenId()},
                        {"screen", screen && screen->gameObject()->activeInHierarchy()}};
    }
    out["safari"] = nullptr;
    if (const auto* safari = map ? map->GetComponent<game::Safari>() : nullptr)
        out["safari"] = {{"timeLeft", std::round(safari->timeLeft() * 1e4) / 1e4},
                         {"fill", std::round(safari->fill() * 1e4) / 1e4}};
    // The in-game strip, the win screen's stars and the first level's lesson, while shown.
    out["hud"] = nullptr;
    out["lesson"] = false;
    out["evolveLesson"] = false;
    // One pass serves three fields. The strip counts as shown while its object is active, but the
    // lessons are asked through shown(), so an active lesson object alone does not set its flag.
    for (engine::GameObject* o : scene.AllObjects()) {
        if (const auto* hud = o->GetComponent<game::LevelHud>(); hud && o->activeInHierarchy()) {
            nlohmann::json dots = nlohmann::json::array();
            // The dots are listed even while the strip does not show them; "dotsShown" tells the
            // two cases apart.
            for (int i = 0; i < hud->dotCount(); ++i)
                dots.push_back(game::ToString(hud->dotState(i)));
            out["hud"] = {
                {"label", hud->labelText()}, {"dots", dots}, {"dotsShown", hud->dotsShown()}};
        }
        if (const auto* lesson = o->GetComponent<game::TutoCapture>(); lesson && lesson->shown())
            out["lesson"] = true;
        if (const auto* lesson = o->GetComponent<game::TutoEvolveAtHome>();
            lesson && lesson->shown())
            out["evolveLesson"] = true;
    }
    // These two come from the data manager and not from a lesson on the screen, so they can be
    // true while "lesson" and "evolveLesson" are false. Without a manager both are false.
    out["firstCapture"] =
        MVBehaviour::DATAMANAGER && MVBehaviour::DATAMANAGER->IsFirstCaptureDone();
    out["evolveLessonDone"] =
        MVBehaviour::DATAMANAGER && MVBehaviour::DATAMANAGER->IsEvolveLessonDone();
    out["stars"] = nullptr;
    // The stars are read only while the win screen shows; at other times the field stays null,
    // even if lastStars() would still give a result.
    if (const game::MenuWin* win = g ? g->menuWin.Get() : nullptr; win && win->shown()) {
        const game::LevelStars& stars = win->lastStars();
        out["stars"] = {
            {"earned", stars.earned()}, {"count", stars.count()}, {"popped", win->popsStarted()}};
    }
    out["saveWarning"] = nullptr;
    // The scan does not stop at a match, so with several warnings shown the last in scene order
    // gives the message.
    for (engine::GameObject* o : scene.AllObjects())
        if (auto* warning = o->GetComponent<game::SaveWarning>(); warning && warning->shown())
            out["saveWarning"] = warning->message();

    // Empty arrays and not null, so a reader can loop over them even when there is no manager.
    out["sounds"] = nlohmann::json::array();
    out["haptics"] = nlohmann::json::array();
    nlohmann::json reports = nlohmann::json::array();
    if (game::MVManager* mv = MVBehaviour::MVMANAGER.Get()) {
        if (game::SoundManager* sound = mv->soundManager.Get()) out["sounds"] = sound->TakePlayed();
        if (game::VibrationManager* haptics = mv->vibrationManager.Get())
            out["haptics"] = haptics->TakePulsed();
    }
    // Each report is narrowed to three fields, and a missing key takes the default given here: a
    // report holding only an event comes out with level 0 and complete false.
    if (game::MVManager* mv = MVBehaviour::MVMANAGER.Get())
        for (const nlohmann::json& r : mv->TakeReports())
            reports.push_back({{"event", r.value("event", "")},
                               {"level", r.value("level", 0)},
                               {"complete", r.value("complete", false)}});
    out["reports"] = reports;

    out["evolution"] = nullptr;
    // This inner g is a const pointer to the same game and hides the one above for the length of
    // the block.
    if (const auto* g = game::MVBehaviour::GAME.Get())
        if (const game::EvolutionManager* evo = g->evolutionManager.Get(); evo && evo->shown()) {
            // The screen can be shown with no monster on it; "monster" and "scale" are then null
            // while the phase is still given. The scale is read from the x axis alone.
            const game::Monster* m = evo->shownMonster();
            out["evolution"] = {
                {"monster", m ? nlohmann::json(m->monsterId) : nlohmann::json()},
                {"phase", evo->phase()},
                {"complete", evo->isEvolutionComplete()},
                {"scale", m ? nlohmann::json(std::round(m->transform()->localScale.x * 1e4) / 1e4)
                            : nlohmann::json()}};
        }
    out["egg"] = nullptr;
    // A state of 0 or below leaves "egg" null, so a non-null entry has a state of at least 1.
    if (const auto* g = game::MVBehaviour::GAME.Get())
        if (const game::EggManager* eggs = g->eggManager.Get(); eggs && eggs->state() > 0) {
            const engine::Text* timer = eggs->timerEgg.Get();
            out["egg"] = {{"state", eggs->state()}, {"timer", timer ? timer->text : ""}};
        }

    // The player's stored switches, and whether music is sounding now (what the music switch
    // is for, and what a run after switching it off must not do).
    out["settings"] = nullptr;
    if (game::MVManager* mv = MVBehaviour::MVMANAGER.Get())
        if (const game::MVDataManager* stored = mv->dataManager.Get()) {
            // Sound manager and music source may each be missing, in which case "musicPlaying" is
            // false. The other values are the stored settings and do not depend on either.
            const game::SoundManager* sound = mv->soundManager.Get();
            const engine::AudioSource* music = sound ? sound->musicSource() : nullptr;
            out["settings"] = {{"soundEffect", stored->GetSoundEffect()},
                               {"music", stored->GetSoundMusic()},
                               {"vibration", stored->GetVibration()},
                               {"musicPlaying", music && music->isPlaying()},
                               {"holdFreeCapture", stored->GetHoldFreeCapture()},
                               {"gameSpeed", stored->GetGameSpeed()},
                               {"reduceMotion", stored->GetReduceMotion()},
                               {"leftHanded", stored->GetLeftHanded()}};
        }
    // The pace the scene runs at now (the game speed in play, 1 elsewhere).
    out["timeScale"] = scene.time().timeScale;
    return out;
}

}  // namespace app
