// PrefsStore: the player's progress as named integers, floats and strings, kept in one SQLite
// database file. It owns the database connection and its cached prepared statements. The keys
// and the way values are stored are the game's save format: one table `prefs(key, value)` whose
// value column has no declared type, so each value keeps SQLite's own storage class (INTEGER,
// REAL, TEXT) and the file reads the same in any SQLite tool. The file is stamped with
// APPLICATION_ID and SCHEMA_VERSION so it can be told apart from anybody else's database.
//
// Every write is committed as it is made (WAL journal, synchronous=NORMAL), so a crash or a
// killed process loses nothing already written. Damage never stops play: a file that is not a
// database of ours is reported once, moved aside untouched to <file>.damaged-<YYYYmmdd-HHMMSS>
// and a fresh store is started; when the disk cannot be used at all the store runs in memory.
// A store that can be read but not written (a read-only file or folder, a disk that refuses
// writes, another program holding the write lock) is copied into memory, once, the first time
// a write is refused or when it opens: the run goes on with the stored progress, nothing more is
// written to the file, and notSavedReason() says why, so the game can tell the player. Reads and
// writes never throw: a failure is logged and the caller's default is answered.
//
// One thread only: the connection and the statements are not guarded.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
public:
    static constexpr int APPLICATION_ID = 0x43544D52;  // "CTMR" in the file header
    static constexpr int SCHEMA_VERSION = 1;

    // Opens or creates the database at `file`, creating its parent folders. Never throws.
    explicit PrefsStore(const std::filesystem::path& file);
    static std::unique_ptr<PrefsStore> InMemory();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool HasKey(std::string_view key) const;
    // Every stored key in byte order (empty when the store cannot be read), for copying the
    // progress a run starts from.
    std::vector<std::string> Keys() const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Folds the write-ahead log into the database file and syncs it. Writes are already durable
    // against a killed process without this; it is for a clean exit and for power loss.
    void Save();

    // A key holding another type answers the default (reported once per key and type) and is
    // left as it is. The one conversion allowed: GetFloat reads an INTEGER entry, since every int
    // a game stores widens to a float without surprise. GetInt never reads a REAL (that would
    // silently drop the fraction) nor an integer outside the int range.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // A key set with another type than it held takes the new value and type. SetFloat refuses
    // NaN (SQLite would store it as NULL) and keeps the previous value.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    enum class ValueType { INT, FLOAT, STRING };
    // True when the key holds a value that the typed read of `type` refuses (another storage
    // class, or for INT an integer beyond an int); false for an absent key.
    bool HoldsOtherThan(std::string_view key, ValueType type) const;
    // Copies the value of `from` to the key `to`, storage class and bytes as they are, unless
    // `to` already holds a value (the first copy is the one kept). True when a copy was made.
    bool CopyValue(std::string_view from, std::string_view to);

    // Writes made while a Changes lives are committed together when the last one ends: a killed
    // process leaves the file with all of them or with none. Changes nest (only the outermost
    // commits). A store that stops saving while they are open goes on in memory with all of
    // them, as a store that stops saving keeps every write of its run.
    class Changes {
    public:
        explicit Changes(PrefsStore& store);
        ~Changes();
        Changes(const Changes&) = delete;
        Changes& operator=(const Changes&) = delete;

    private:
        PrefsStore* _store;
    };

    // False when running in memory (a copy of the file included).
    bool persistent() const { return _persistent; }
    // Empty while writes reach the file (and for a store made in memory on purpose); otherwise
    // a short reason, fit to show the player, why progress is not being saved.
    const std::string& notSavedReason() const { return _notSavedReason; }
    // Empty for an in-memory store.
    const std::filesystem::path& path() const { return _path; }

    // The open connection (nullptr when none), for tools and tests that write values the way
    // another program might. Statements of this store stay valid; the schema must be left alone.
    sqlite3* connection() const { return _db; }

    // Reads that went to the database (tests, benchmarks): integers are answered from memory
    // until something is written through this connection.
    uint64_t databaseReads() const { return _databaseReads; }

private:
    enum Statement { GET, SET, DELETE_ONE, HAS, DELETE_ALL, COPY, STATEMENT_COUNT };

    PrefsStore();  // in memory

    // `code`: the SQLite result that made it fail.
    bool OpenFile(const std::filesystem::path& file, std::string& why, int& code);
    void OpenInMemory();
    // Opens a :memory: database holding a copy of `file`, read through a read-only connection.
    bool OpenCopy(const std::filesystem::path& file, std::string& why);
    bool PrepareSchema(std::string& why);
    void Close();
    // The write path refused a write: the run goes on with an in-memory copy of the store (or,
    // if no copy can be made, with the file for reading and no more writes). Logs once.
    void StopSaving(int rc, const std::string& message);
    void BeginChanges();
    void CommitChanges();
    // A write of the open transaction was refused: it is rolled back, the store goes on in
    // memory and the transaction's earlier writes are made again there.
    void StopSavingInChanges(int rc, const std::string& message);
    // Keeps a way to make a write again while a transaction is open.
    void Remember(std::function<void()> write);

    // The GET statement stepped onto the key's row, or nullptr when the key is absent (or the
    // read failed, which is reported). The caller resets a returned statement.
    sqlite3_stmt* Find(std::string_view key) const;
    void ReportWrongType(std::string_view key, const char* wanted, int storedType) const;
    // Binds (through `bind`) and steps a write statement, then resets it. A write the file
    // refuses stops saving and is made again in memory; other failures are reported once per kind.
    template <class Bind>
    bool Write(Statement statement, std::string_view what, const Bind& bind);
    // Logs `message` at warn level the first time (kind, key) is seen.
    void WarnOnce(const std::string& kind, std::string_view key, const std::string& message) const;
    void ErrorOnce(const std::string& kind, const std::string& message) const;

    sqlite3* _db = nullptr;
    mutable std::array<sqlite3_stmt*, STATEMENT_COUNT> _statements{};
    std::filesystem::path _path;
    bool _persistent = false;
    bool _writesStopped = false;  // no copy could be made: reads only
    std::string _notSavedReason;
    mutable std::set<std::pair<std::string, std::string>> _reported;
    mutable uint64_t _databaseReads = 0;
    int _changesDepth = 0;
    bool _inTransaction = false;
    std::vector<std::function<void()>> _changes;  // the open transaction's writes
    mutable bool _lastReadFailed = false;
    // Integers read (nullopt: the key was absent) as of the connection's count of changed rows,
    // which any write through it moves: the game asks for some keys every frame.
    mutable std::map<std::string, std::optional<int>, std::less<>> _ints;
    mutable const sqlite3* _intsDb = nullptr;
    mutable int64_t _intsChanges = -1;
};

}  // namespace engine
