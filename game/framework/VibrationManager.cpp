/*
 * Turns named pulses into haptic calls, limited per channel. The public methods only pick a
 * pattern; Pulse derives the channel from it and _Vibration decides whether the pulse goes out.
 * That decision reads the two switches first and then the time stored for the channel in
 * _vibrations. Pulses that pass are also noted in _pulsed, which grows until TakePulsed empties
 * it.
 */
#include "game/framework/VibrationManager.h"

#include "game/framework/FrameworkServices.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "game/framework/MVConfig.h"
#include "game/framework/MVDataManager.h"
#include "game/framework/MVManager.h"

namespace game {

using engine::HapticPattern;

void VibrationManager::Selection(float delta, const std::string& key) {
    Pulse(HapticPattern::Selection, delta, key);
}
void VibrationManager::Success(float delta, const std::string& key) {
    Pulse(HapticPattern::Success, delta, key);
}
void VibrationManager::Warning(float delta, const std::string& key) {
    Pulse(HapticPattern::Warning, delta, key);
}
void VibrationManager::Failure(float delta, const std::string& key) {
    Pulse(HapticPattern::Failure, delta, key);
}
void VibrationManager::LightImpact(float delta, const std::string& key) {
    Pulse(HapticPattern::LightImpact, delta, key);
}
void VibrationManager::MediumImpact(float delta, const std::string& key) {
    Pulse(HapticPattern::MediumImpact, delta, key);
}
void VibrationManager::HeavyImpact(float delta, const std::string& key) {
    Pulse(HapticPattern::HeavyImpact, delta, key);
}
void VibrationManager::RigidImpact(float delta, const std::string& key) {
    Pulse(HapticPattern::RigidImpact, delta, key);
}
void VibrationManager::SoftImpact(float delta, const std::string& key) {
    Pulse(HapticPattern::SoftImpact, delta, key);
}
void VibrationManager::SmartImpact(HapticPattern impact, float delta, const std::string& key) {
    Pulse(impact, delta, key);
}

// The pattern names double as the operation names, so the channel is "<Name>-<key>".
void VibrationManager::Pulse(HapticPattern type, float delta, const std::string& key) {
    // An empty key still leaves the dash, as in "Success-", and calls without a key share that
    // channel.
    _Vibration(type, delta, std::string(engine::NameOf(type)) + "-" + key);
}

// The wait is set by the delta of the pulse that was sent, not by that of the next one. With delta
// 0.03, a pulse at 10.00 stores 10.03: a call at 10.02 is dropped and does not extend the wait,
// while one at 10.05 passes.
void VibrationManager::_Vibration(HapticPattern type, float delta, const std::string& channel) {
    // Checked before the channel is touched, so a pulse refused by a switch neither starts a wait
    // nor shows up in TakePulsed.
    if (!CanVibrate()) return;
    const double now = time().time;
    auto it = _vibrations.find(channel);
    if (it != _vibrations.end() && now < it->second) return;
    _vibrations[channel] = now + double(delta);
    engine::Haptics::Play(type);
    _pulsed.emplace_back(engine::NameOf(type));
}

MVConfig* VibrationManager::Config() const {
    return FindConfig(*this);
}

MVDataManager* VibrationManager::Data() const {
    return FindSettings(*this);
}

// A missing configuration or store leaves the switches at their defaults: on.
bool VibrationManager::CanVibrate() const {
    const MVConfig* config = Config();
    const MVDataManager* data = Data();
    return (!config || config->Vibration) && (!data || data->GetVibration());
}

// The swap hands over the list and leaves the member empty, so no pulse is reported twice.
std::vector<std::string> VibrationManager::TakePulsed() {
    std::vector<std::string> out;
    out.swap(_pulsed);
    return out;
}

}  // namespace game
