// MVDataManager: the framework's own stored data, the player's switches for sound effects, music
// and vibration. Keys are built by ADataManager with the empty prefix and version 1
// (SOUNDEFFECT1, SOUNDMUSIC1, VIBRATION1); a switch never written reads as on.
#pragma once

#include "game/core/ADataManager.h"

namespace game {

class MVDataManager : public ADataManager {
public:
    static constexpr const char* SOUNDEFFECT = "SOUNDEFFECT";
    static constexpr const char* SOUNDMUSIC = "SOUNDMUSIC";
    static constexpr const char* VIBRATION = "VIBRATION";

    MVDataManager() : ADataManager("", 1) {}

    bool GetSoundEffect() const { return GetBool(SOUNDEFFECT, true); }
    bool GetSoundMusic() const { return GetBool(SOUNDMUSIC, true); }
    bool GetVibration() const { return GetBool(VIBRATION, true); }

    // Each flips its switch, stores it at once and answers the new value.
    bool ToggleSoundEffect() { return Toggle(SOUNDEFFECT); }
    bool ToggleSoundMusic() { return Toggle(SOUNDMUSIC); }
    bool ToggleVibration() { return Toggle(VIBRATION); }

private:
    bool Toggle(const char* key);
};

}  // namespace game
