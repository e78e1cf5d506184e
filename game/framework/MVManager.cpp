/*
 * Pairs level starts with level ends and turns each into a JSON event. HasGameStarted is the gate:
 * a start while it is set and an end while it is clear are both dropped, so events alternate.
 * Report sends each event to the analytics log, if there is one, and keeps it until TakeReports
 * collects it.
 */
#include "game/framework/MVManager.h"

#include <nlohmann/json.hpp>

#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/Services.h"
#include "engine/prefs/PrefsStore.h"
#include "game/framework/MVConfig.h"
#include "game/framework/MVDataManager.h"
#include "game/framework/SoundManager.h"
#include "game/framework/VibrationManager.h"

namespace game {

engine::Ref<MVManager> MVManager::instance;

MVManager::MVManager() = default;
MVManager::~MVManager() = default;

void MVManager::Awake() {
    instance = engine::Ref<MVManager>(this);
    MVBehaviour::Awake();
    FindServices();
    ADataManager::CountUp(engine::Services::Prefs(), MV_PLAYER_LAUNCH_COUNT);
}

void MVManager::FindServices() {
    soundManager = GetComponentInChildren<SoundManager>(true);
    vibrationManager = GetComponentInChildren<VibrationManager>(true);
    dataManager = GetComponentInChildren<MVDataManager>(true);
    config = GetComponentInChildren<MVConfig>(true);
}

void MVManager::OnGameStarted(int level) {
    // A repeated start changes nothing: after starts for levels 3 and 4, the end is reported for
    // level 3.
    if (HasGameStarted) return;
    HasGameStarted = true;
    _startedLevel = level;
    Report({{"event", "start"}, {"level", level}});
    ADataManager::CountUp(engine::Services::Prefs(), MV_PLAYER_GAME_COUNT);
}

void MVManager::OnGameFinished(bool levelComplete, float score) {
    if (!HasGameStarted) return;
    HasGameStarted = false;
    Report({{"event", "end"},
            {"level", _startedLevel},
            {"complete", levelComplete},
            {"score", score}});
}

void MVManager::Report(nlohmann::json event) {
    // The log takes the event first, because the move below empties it.
    if (engine::AnalyticsLog* log = engine::Services::Analytics()) log->Append(event);
    _reports.push_back(std::move(event));
}

std::vector<nlohmann::json> MVManager::TakeReports() {
    std::vector<nlohmann::json> out;
    // The swap leaves the kept list empty, so no report is handed out twice.
    out.swap(_reports);
    return out;
}

}  // namespace game
