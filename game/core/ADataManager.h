// ADataManager: the typed layer over the preferences store shared by every component that keeps
// data between runs. A caller's key is stored as prefix + key + version ("LEVEL" -> "LEVEL1");
// objects and arrays are stored as compact JSON text. Nothing is cached: every read asks the
// store, every write is committed at once. Each key has one type: a setter that finds a value of
// another type (or JSON text that does not parse) keeps it under the backup key before writing.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/prefs/PrefsStore.h"
#include "game/core/MVBehaviour.h"

namespace game {

class ADataManager : public MVBehaviour {
public:
    ADataManager(std::string prefix = "", int version = 1)
        : _version(version), _prefix(std::move(prefix)) {}

    std::string GetKey(const std::string& key) const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    // Empties the whole store, other components' keys included, only when forced.
    void DeleteAll(bool forceDeletion);
    void ForceSave();
    // Writes made while the returned guard lives, by any component, are committed as one: a
    // killed process leaves all of them or none (see PrefsStore::Changes).
    [[nodiscard]] static engine::PrefsStore::Changes GroupWrites();

    int GetInt(const std::string& key, int defaultValue) const;
    void SetInt(const std::string& key, int value);
    // The stored int when it lies in [lo, hi]; otherwise `defaultValue` (which must lie there),
    // the value kept under the backup key and a warning, once a run for each key: a value out
    // of its range is damaged like one of the wrong type.
    int GetIntIn(const std::string& key, int lo, int hi, int defaultValue) const;
    // 0 or 1 (anything else is out of range, see GetIntIn).
    bool GetBool(const std::string& key, bool defaultValue) const;
    void SetBool(const std::string& key, bool value);
    float GetFloat(const std::string& key, float defaultValue) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& value) const;
    void SetString(const std::string& key, const std::string& value);

    // Reads the JSON text at `key` (default: the JSON text `value`) into a T. Stored text that is
    // not JSON of that shape is kept under the backup key (see BackupKey) and reported, and the
    // default is answered instead, so a damaged entry never stops play.
    // (Defined in ADataManagerJson.h, for the sources that store objects.)
    template <class T>
    T GetObject(const std::string& key, const std::string& value) const;
    template <class T>
    void SetObject(const std::string& key, const T& value);
    template <class T>
    std::vector<T> GetArray(const std::string& key, const std::string& value) const {
        return GetObject<std::vector<T>>(key, value);
    }
    template <class T>
    void SetArray(const std::string& key, const std::vector<T>& value) {
        SetObject(key, value);
    }

    // One more under the store key `storedKey` as it is named (no prefix, no version: the
    // framework's counters), saturating at the top of the int range; a value of another type
    // is kept under storedKey + ".damaged" first, as every setter does. Answers the new count.
    static int CountUp(engine::PrefsStore& store, const std::string& storedKey);
    // Stored key under which damaged text of `key` is kept: GetKey(key) + ".damaged".
    std::string BackupKey(const std::string& key) const { return GetKey(key) + ".damaged"; }
    // Copies the stored value of `key`, as it is, to the backup key unless that already holds
    // one (the first damaged value is the one that may still be recovered). True when copied.
    bool KeepAside(const std::string& key);

protected:
    engine::PrefsStore& Store() const;

private:
    template <class T>
    static std::optional<T> Parse(const std::string& text);
    void ReportDamaged(const std::string& key, const std::string& text) const;
    // Before a setter writes `key`: a stored value of another type is kept aside first.
    void KeepBeforeOverwrite(const std::string& key, engine::PrefsStore::ValueType type);

    int _version;
    std::string _prefix;
    mutable std::set<std::string> _outOfRangeReported;
};

}  // namespace game
