/*
 * Changes stored options by reading the current value, writing the new one and, for accessibility
 * options, raising the shared event last, so a listener that reads back gets the new value.
 */
#include "game/framework/MVDataManager.h"

#include <algorithm>

namespace game {

bool MVDataManager::Toggle(const char* key, bool defaultValue) {
    // The default has to match the getter's: a sound switch never written reads as true, so its
    // first toggle stores false.
    const bool value = !GetBool(key, defaultValue);
    SetBool(key, value);
    return value;
}

bool MVDataManager::ToggleAccess(const char* key) {
    const bool value = Toggle(key, false);
    onAccessChanged().Invoke();
    return value;
}

int MVDataManager::GetGameSpeed() const {
    const int stored = GetInt(GAMESPEED, GAME_SPEEDS[0]);
    if (std::find(GAME_SPEEDS.begin(), GAME_SPEEDS.end(), stored) != GAME_SPEEDS.end())
        return stored;
    if (_reportedSpeed == stored) return GAME_SPEEDS[0];
    _reportedSpeed = stored;
    spdlog::warn("stored {} is {}, not one of the game speeds 100, 80, 60: 100 is used",
                 GetKey(GAMESPEED), stored);
    return GAME_SPEEDS[0];
}

int MVDataManager::CycleGameSpeed() {
    const auto at = std::find(GAME_SPEEDS.begin(), GAME_SPEEDS.end(), GetGameSpeed());
    // GetGameSpeed answers a listed pace even for a damaged store, so the search succeeds: 80
    // leads to 60, and 60 wraps to 100.
    const int next = at + 1 == GAME_SPEEDS.end() ? GAME_SPEEDS[0] : *(at + 1);
    SetInt(GAMESPEED, next);
    onAccessChanged().Invoke();
    return next;
}

engine::Event<>& MVDataManager::onAccessChanged() {
    static engine::Event<> event;
    return event;
}

}  // namespace game
