#include "app/StateDump.h"

#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Scene.h"
#include "game/core/AMenu.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/framework/VibrationManager.h"

namespace app {

using game::MVBehaviour;

nlohmann::json DumpState(engine::Scene& scene) {
    nlohmann::json out;
    // Rounded so that the float sums of frame times print the same on every machine.
    out["time"] = std::round(scene.time().time * 1e6) / 1e6;
    out["frame"] = scene.time().frameCount;
    game::Game* g = MVBehaviour::GAME.Get();
    out["state"] = g ? game::ToString(g->state()) : "None";
    out["level"] = MVBehaviour::DATAMANAGER ? MVBehaviour::DATAMANAGER->GetLevel() : 0;

    out["map"] = nullptr;
    out["mapKind"] = nullptr;
    if (g && g->map()) {
        out["mapKind"] = std::string(g->map()->typeName());
        game::Map* chosen = MVBehaviour::RESOURCESMANAGER ? MVBehaviour::RESOURCESMANAGER->mapLast() : nullptr;
        engine::AssetDatabase* db = engine::AssetDatabase::Current();
        if (chosen && db) out["map"] = db->PathOf(chosen->gameObject());
    }

    nlohmann::json screens = nlohmann::json::array();
    for (engine::GameObject* o : scene.AllObjects())
        if (o->activeInHierarchy() && o->GetComponent<game::AMenu>()) screens.push_back(o->name);
    out["screens"] = screens;

    out["sounds"] = nlohmann::json::array();
    out["haptics"] = nlohmann::json::array();
    nlohmann::json reports = nlohmann::json::array();
    if (game::MVManager* mv = MVBehaviour::MVMANAGER.Get()) {
        if (game::SoundManager* sound = mv->soundManager.Get()) out["sounds"] = sound->TakePlayed();
        if (game::VibrationManager* haptics = mv->vibrationManager.Get())
            out["haptics"] = haptics->TakePulsed();
    }
    if (game::MVManager* mv = MVBehaviour::MVMANAGER.Get())
        for (const nlohmann::json& r : mv->TakeReports())
            reports.push_back({{"event", r.value("event", "")}, {"level", r.value("level", 0)},
                               {"complete", r.value("complete", false)}});
    out["reports"] = reports;
    return out;
}

}  // namespace app
