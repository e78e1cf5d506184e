// MVDataManager: the framework's own stored data, the player's switches for sound effects, music
// and vibration, and the accessibility options. Keys are built by ADataManager with the empty
// prefix and version 1 (SOUNDEFFECT1, SOUNDMUSIC1, VIBRATION1, HOLDFREECAPTURE1, GAMESPEED1,
// REDUCEMOTION1, LEFTHANDED1); a sound or vibration switch never written reads as on, an
// accessibility switch as off, the game speed as 100 (percent).
//
// A stored game speed that is not one of GAME_SPEEDS (an edited store) is reported and read as
// 100, so a damaged value never runs the game at a pace the overlay cannot offer. It is read at
// every change of screen: each damaged value is reported once, not at every read.
#pragma once

#include <array>
#include <optional>

#include "engine/core/Event.h"
#include "game/core/ADataManager.h"

namespace game {

class MVDataManager : public ADataManager {
public:
    static constexpr const char* SOUNDEFFECT = "SOUNDEFFECT";
    static constexpr const char* SOUNDMUSIC = "SOUNDMUSIC";
    static constexpr const char* VIBRATION = "VIBRATION";
    static constexpr const char* HOLDFREECAPTURE = "HOLDFREECAPTURE";
    static constexpr const char* GAMESPEED = "GAMESPEED";
    static constexpr const char* REDUCEMOTION = "REDUCEMOTION";
    static constexpr const char* LEFTHANDED = "LEFTHANDED";
    // The paces the overlay cycles through, in percent, in order.
    static constexpr std::array<int, 3> GAME_SPEEDS{100, 80, 60};

    MVDataManager() : ADataManager("", 1) {}

    bool GetSoundEffect() const { return GetBool(SOUNDEFFECT, true); }
    bool GetSoundMusic() const { return GetBool(SOUNDMUSIC, true); }
    bool GetVibration() const { return GetBool(VIBRATION, true); }
    bool GetHoldFreeCapture() const { return GetBool(HOLDFREECAPTURE, false); }
    bool GetReduceMotion() const { return GetBool(REDUCEMOTION, false); }
    bool GetLeftHanded() const { return GetBool(LEFTHANDED, false); }
    // Percent, one of GAME_SPEEDS.
    int GetGameSpeed() const;

    // Each flips its switch, stores it at once and answers the new value.
    bool ToggleSoundEffect() { return Toggle(SOUNDEFFECT, true); }
    bool ToggleSoundMusic() { return Toggle(SOUNDMUSIC, true); }
    bool ToggleVibration() { return Toggle(VIBRATION, true); }
    // The accessibility switches also raise onAccessChanged once stored.
    bool ToggleHoldFreeCapture() { return ToggleAccess(HOLDFREECAPTURE); }
    bool ToggleReduceMotion() { return ToggleAccess(REDUCEMOTION); }
    bool ToggleLeftHanded() { return ToggleAccess(LEFTHANDED); }
    // The next pace of GAME_SPEEDS (after the last, the first), stored; raises onAccessChanged.
    int CycleGameSpeed();

    // An accessibility option was changed: whoever shows or paces by one applies it again.
    static engine::Event<>& onAccessChanged();

private:
    bool Toggle(const char* key, bool defaultValue);
    bool ToggleAccess(const char* key);

    mutable std::optional<int> _reportedSpeed;  // the damaged game speed last reported
};

}  // namespace game
