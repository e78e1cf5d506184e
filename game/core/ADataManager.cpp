/*
 * Turns callers' short keys into stored keys and passes typed reads and writes to the shared
 * preferences store. Setters first copy aside a value of another type, then write; range-checked
 * reads copy a bad value aside and answer the default. The object itself remembers only which keys
 * it has already warned about, so instances with the same prefix and version see the same entries.
 */
#include "game/core/ADataManager.h"

#include <algorithm>
#include <climits>

#include "engine/platform/Services.h"
#include "engine/prefs/PrefsStore.h"

namespace game {

engine::PrefsStore& ADataManager::Store() const {
    return engine::Services::Prefs();
}

std::string ADataManager::GetKey(const std::string& key) const {
    // With prefix "" and version 1, "MONSTERS" becomes "MONSTERS1". Changing either part makes
    // reads look at other entries, and the old ones are left behind.
    return _prefix + key + std::to_string(_version);
}

bool ADataManager::HasKey(const std::string& key) const {
    return Store().HasKey(GetKey(key));
}
void ADataManager::DeleteKey(const std::string& key) {
    Store().DeleteKey(GetKey(key));
}
void ADataManager::DeleteAll(bool forceDeletion) {
    if (forceDeletion) Store().DeleteAll();
}
void ADataManager::ForceSave() {
    Store().Save();
}

int ADataManager::GetInt(const std::string& key, int defaultValue) const {
    return Store().GetInt(GetKey(key), defaultValue);
}
void ADataManager::SetInt(const std::string& key, int value) {
    KeepBeforeOverwrite(key, engine::PrefsStore::ValueType::INT);
    Store().SetInt(GetKey(key), value);
}

int ADataManager::GetIntIn(const std::string& key, int lo, int hi, int defaultValue) const {
    const int value = GetInt(key, defaultValue);
    if (value >= lo && value <= hi) return value;
    const std::string stored = GetKey(key);
    // insert answers true only the first time, so a value read every frame is copied and logged
    // once per object. The set is mutable because this read is const.
    if (_outOfRangeReported.insert(stored).second) {
        Store().CopyValue(stored, BackupKey(key));
        spdlog::warn("stored value {} is {}, outside {} to {}; kept under {} and {} is used",
                     stored, value, lo, hi, BackupKey(key), defaultValue);
    }
    return defaultValue;
}

bool ADataManager::GetBool(const std::string& key, bool defaultValue) const {
    // A stored 2 with default true answers true because the default is used, not because 2 is
    // nonzero.
    return GetIntIn(key, 0, 1, defaultValue ? 1 : 0) == 1;
}
void ADataManager::SetBool(const std::string& key, bool value) {
    SetInt(key, value ? 1 : 0);
}

float ADataManager::GetFloat(const std::string& key, float defaultValue) const {
    return Store().GetFloat(GetKey(key), defaultValue);
}
void ADataManager::SetFloat(const std::string& key, float value) {
    KeepBeforeOverwrite(key, engine::PrefsStore::ValueType::FLOAT);
    Store().SetFloat(GetKey(key), value);
}

std::string ADataManager::GetString(const std::string& key, const std::string& value) const {
    return Store().GetString(GetKey(key), value);
}
void ADataManager::SetString(const std::string& key, const std::string& value) {
    KeepBeforeOverwrite(key, engine::PrefsStore::ValueType::STRING);
    Store().SetString(GetKey(key), value);
}

engine::PrefsStore::Changes ADataManager::GroupWrites() {
    // Static, so it asks Services directly. The caller must hold the guard in a named variable; a
    // temporary would end the group at once.
    return engine::PrefsStore::Changes(engine::Services::Prefs());
}

int ADataManager::CountUp(engine::PrefsStore& store, const std::string& storedKey) {
    if (store.HoldsOtherThan(storedKey, engine::PrefsStore::ValueType::INT) &&
        store.CopyValue(storedKey, storedKey + ".damaged"))
        spdlog::error("stored value {} is not a count; kept under {}.damaged and counted from 0",
                      storedKey, storedKey);
    // Missing or negative counts start from 0: a stored -5 becomes 1. At INT_MAX the count stays
    // put, as adding one would overflow.
    const int stored = std::max(0, store.GetInt(storedKey, 0));
    const int count = stored == INT_MAX ? INT_MAX : stored + 1;
    store.SetInt(storedKey, count);
    return count;
}

bool ADataManager::KeepAside(const std::string& key) {
    return Store().CopyValue(GetKey(key), BackupKey(key));
}

void ADataManager::KeepBeforeOverwrite(const std::string& key, engine::PrefsStore::ValueType type) {
    const std::string stored = GetKey(key);
    // Each key has one type, so a value of another one was not written by the game: what the
    // player had may still be read out of it, and a write would lose it.
    if (!Store().HoldsOtherThan(stored, type)) return;
    // False when a backup already exists; the write then goes ahead without a log line.
    if (KeepAside(key))
        spdlog::error(
            "stored value {} is not of the type the game writes there; kept under {} before "
            "it is written over",
            stored, BackupKey(key));
}

void ADataManager::ReportDamaged(const std::string& key, const std::string& text) const {
    const std::string backup = BackupKey(key);
    // Keep the first damaged text: a later one must not overwrite what may still be recovered.
    if (!Store().HasKey(backup)) Store().SetString(backup, text);
    // Logged on every call, unlike the range warning, even when an earlier backup was kept.
    spdlog::error("stored value {} is damaged ({}); kept under {} and the default is used",
                  GetKey(key), text, backup);
}

}  // namespace game
