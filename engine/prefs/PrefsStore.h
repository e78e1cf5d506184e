// PrefsStore: the persistent key-value store of the game's progress: named integers, floats and
// strings in one SQLite database file. Each value keeps SQLite's own storage class (INTEGER,
// REAL, TEXT), so the file reads the same in any SQLite tool. Every write is committed when it
// is made (WAL journal, synchronous=NORMAL: a killed process loses nothing written).
//
// Damage never stops play: a file that is not a SQLite database of ours is reported once, moved
// aside untouched (<file>.damaged-<YYYYmmdd-HHMMSS>) and a fresh store is started; if the disk
// refuses even that, the store runs in memory. A key read with the wrong type is reported once
// and answers the default, leaving the stored value alone.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
public:
    // Written into the file header (PRAGMA application_id) and the schema version.
    static constexpr int APPLICATION_ID = 0x43544D52;  // "CTMR"
    static constexpr int SCHEMA_VERSION = 1;

    explicit PrefsStore(const std::filesystem::path& file);
    static std::unique_ptr<PrefsStore> InMemory();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Pushes everything into the database file now (WAL checkpoint).
    void Save();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    // An INTEGER entry is read as a float too (a widening that loses nothing a game stores).
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // False when running in memory.
    bool persistent() const { return _persistent; }
    const std::filesystem::path& path() const { return _path; }

private:
    PrefsStore();  // in memory
    bool Open(const std::filesystem::path& file);
    bool PrepareSchema();
    void Close();
    void OpenInMemory();
    sqlite3_stmt* Statement(int which) const;
    void ReportOnce(const std::string& kind, const std::string& message) const;
    // The storage class of the entry (SQLITE_INTEGER...) and the statement positioned on it.
    int Lookup(std::string_view key) const;

    sqlite3* _db = nullptr;
    mutable sqlite3_stmt* _statements[6] = {};
    std::filesystem::path _path;
    bool _persistent = false;
    mutable std::set<std::string> _reported;
};

}  // namespace engine
