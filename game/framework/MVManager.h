// MVManager: the framework root. It is told when a level starts and ends, reports each level
// once to the analytics sink (analytics.jsonl in the data folder), and counts launches and
// started levels in the preferences store under raw keys. Its services (sound, haptics,
// settings, network banner) hang below it in the scene and are found once, when it is created.
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace game {

class MVConfig;
class MVDataManager;
class SoundManager;
class VibrationManager;

class MVManager : public MVBehaviour {
public:
    static constexpr const char* MV_PLAYER_LAUNCH_COUNT = "MV_PLAYER_LAUNCH_COUNT";
    static constexpr const char* MV_PLAYER_GAME_COUNT = "MV_PLAYER_GAME_COUNT";

    // The framework root's single instance, set when it is created.
    static engine::Ref<MVManager> instance;

    // True between a reported start and the matching end.
    bool HasGameStarted = false;

    // The services below the root (inactive objects included); none when absent.
    engine::Ref<SoundManager> soundManager;
    engine::Ref<VibrationManager> vibrationManager;
    engine::Ref<MVDataManager> dataManager;
    engine::Ref<MVConfig> config;

    // Out of line: the reports are JSON values, a type this header only names.
    MVManager();
    ~MVManager() override;

    void Awake() override;
    // Looks the services up again (a service added below the root after its creation).
    void FindServices();

    void OnGameStarted(int level);
    void OnGameFinished(bool levelComplete, float score = 0);

    // Reports made since the last call, oldest first (for the scripted-play dump).
    std::vector<nlohmann::json> TakeReports();

private:
    void Report(nlohmann::json event);

    int _startedLevel = 0;
    std::vector<nlohmann::json> _reports;
};

}  // namespace game
