#include "game/core/ADataManager.h"

#include "engine/platform/Services.h"
#include "engine/prefs/PrefsStore.h"

namespace game {

engine::PrefsStore& ADataManager::Store() const {
    return engine::Services::Prefs();
}

std::string ADataManager::GetKey(const std::string& key) const {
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
    Store().SetInt(GetKey(key), value);
}

bool ADataManager::GetBool(const std::string& key, bool defaultValue) const {
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}
void ADataManager::SetBool(const std::string& key, bool value) {
    SetInt(key, value ? 1 : 0);
}

float ADataManager::GetFloat(const std::string& key, float defaultValue) const {
    return Store().GetFloat(GetKey(key), defaultValue);
}
void ADataManager::SetFloat(const std::string& key, float value) {
    Store().SetFloat(GetKey(key), value);
}

std::string ADataManager::GetString(const std::string& key, const std::string& value) const {
    return Store().GetString(GetKey(key), value);
}
void ADataManager::SetString(const std::string& key, const std::string& value) {
    Store().SetString(GetKey(key), value);
}

void ADataManager::ReportDamaged(const std::string& key, const std::string& text) const {
    const std::string backup = BackupKey(key);
    // Keep the first damaged text: a later one must not overwrite what may still be recovered.
    if (!Store().HasKey(backup)) Store().SetString(backup, text);
    spdlog::error("stored value {} is damaged ({}); kept under {} and the default is used",
                  GetKey(key), text, backup);
}

}  // namespace game
