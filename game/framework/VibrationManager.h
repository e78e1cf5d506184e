// VibrationManager: the one way game code shakes the phone. Each named pulse goes to the engine's
// haptics on a channel named after the pulse and the caller's key ("HeavyImpact-" + key); a
// channel drops a pulse that comes within `delta` seconds of scaled game time of its previous
// one, so a burst of hits in one moment is felt once. Nothing is sent while the product
// (MVConfig) or the player (MVDataManager) has vibration off.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/haptics/HapticPattern.h"
#include "game/core/MVBehaviour.h"

namespace game {

class MVConfig;
class MVDataManager;

class VibrationManager : public MVBehaviour {
public:
    static constexpr float DEFAULT_DELTA = 0.03f;

    void Selection(float delta = DEFAULT_DELTA, const std::string& key = "");
    void Success(float delta = DEFAULT_DELTA, const std::string& key = "");
    void Warning(float delta = DEFAULT_DELTA, const std::string& key = "");
    void Failure(float delta = DEFAULT_DELTA, const std::string& key = "");
    void LightImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
    void MediumImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
    void HeavyImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
    void RigidImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
    void SoftImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
    // The pulse named by `impact`, on that pulse's own channel (as if called by its name).
    void SmartImpact(engine::HapticPattern impact, float delta = DEFAULT_DELTA,
                     const std::string& key = "");

    // Pattern names sent since the last call, oldest first (scripted play, tests).
    std::vector<std::string> TakePulsed();

private:
    void Pulse(engine::HapticPattern type, float delta, const std::string& key);
    void _Vibration(engine::HapticPattern type, float delta, const std::string& channel);
    bool CanVibrate() const;
    MVConfig* Config() const;
    MVDataManager* Data() const;

    // Channel key -> earliest scaled clock time at which it may pulse again.
    std::map<std::string, double> _vibrations;
    std::vector<std::string> _pulsed;
};

}  // namespace game
