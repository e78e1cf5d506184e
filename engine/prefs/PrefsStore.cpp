#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <system_error>

#include <spdlog/fmt/fmt.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Indexed by PrefsStore::Statement.
const char* const STATEMENT_SQL[] = {
    "SELECT value FROM prefs WHERE key = ?1",
    ("INSERT INTO prefs(key, value) VALUES(?1, ?2) "
     "ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
    "DELETE FROM prefs WHERE key = ?1",
    "SELECT 1 FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
    // The WHERE keeps SQLite from reading ON CONFLICT as part of the SELECT's join.
    ("INSERT INTO prefs(key, value) SELECT ?2, value FROM prefs WHERE key = ?1 "
     "ON CONFLICT(key) DO NOTHING"),
};

// Another program may be committing (the folder lock keeps a second game away); a write waits
// this long before it is given up, and the first one given up stops saving for the run.
constexpr int BUSY_TIMEOUT_MS = 1000;

// Files SQLite keeps beside a database; they travel with it when it is moved aside, since a
// journal or log left behind would be read as belonging to the fresh store.
const char* const SIDECARS[] = {"-wal", "-journal", "-shm"};

const char* TypeName(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_FLOAT:
            return "a float";
        case SQLITE_TEXT:
            return "a string";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "null";
    }
}

// Resets and unbinds a statement when the scope ends, so no read transaction stays open (it
// would hold back checkpoints) and no bound text outlives the caller's string.
class Rewind {
public:
    explicit Rewind(sqlite3_stmt* statement) : _statement(statement) {}
    ~Rewind() {
        if (!_statement) return;
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    Rewind(const Rewind&) = delete;
    Rewind& operator=(const Rewind&) = delete;

private:
    sqlite3_stmt* _statement;
};

// SQLITE_STATIC is safe because every statement is unbound before the text goes away. An empty
// string_view may have no data pointer, which SQLite would store as NULL instead of "".
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.data() ? text.data() : "",
                               static_cast<sqlite3_uint64>(text.size()), SQLITE_STATIC,
                               SQLITE_UTF8);
}

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// A file: URI for `file`, every byte outside the unreserved set percent-encoded.
std::string FileUri(const fs::path& file, const char* query) {
    static const char* const HEX = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += HEX[c >> 4];
            uri += HEX[c & 15];
        }
    }
    return uri + "?" + query;
}

// A read-only connection to `file` that can read it, or nullptr (with `why`). A database in
// write-ahead-log mode cannot be read in a folder where its -shm file cannot be created; it is
// then opened as immutable, which reads the main file without any lock or side file: the folder
// lock keeps other games out, and nothing is ever written through this connection.
sqlite3* OpenReader(const fs::path& file, std::string& why) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    const int rc =
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    const int primary = rc & 0xff;
    // A database in WAL mode is read through its shared-memory file, which a read-only folder
    // or a full disk cannot give it. Read as it stands (immutable) then, unless its log holds
    // commits, which such a read would not see.
    std::error_code ec;
    const bool logged = fs::file_size(file.string() + "-wal", ec) > 0 && !ec;
    const bool cannotShare = primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN ||
                             ((primary == SQLITE_IOERR || primary == SQLITE_FULL) && !logged);
    if (!cannotShare) return db;
    sqlite3_close(db);
    db = nullptr;
    const std::string uri = FileUri(file, "immutable=1");
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// A new in-memory database holding a copy of `source`'s main database (into `*copy`, nullptr on
// failure); SQLITE_OK or the failure.
int CopyIntoMemory(sqlite3* source, sqlite3** copy) {
    *copy = nullptr;
    int rc = sqlite3_open_v2(":memory:", copy, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(*copy, "main", source, "main");
        rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(*copy);
        if (backup) sqlite3_backup_finish(backup);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        sqlite3_close(*copy);
        *copy = nullptr;
    }
    return rc;
}

// Failures that say the file cannot take writes (as opposed to a bad value): saving stops.
bool RefusesWrites(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

// Why `file` cannot be written, in words a player can act on; `fallback` when no reason shows.
std::string WhyNotWritable(const fs::path& file, int rc, const std::string& fallback) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return "another program is writing to the store";
    if ((rc & 0xff) == SQLITE_FULL) return "the disk is full";
    if (::access(folder.c_str(), W_OK) != 0) return "the data folder cannot be written";
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0)
        return "the progress file cannot be written";
    // A full disk often shows only as an I/O error (the log's shared memory cannot grow).
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) == 0 && space.f_bavail == 0) return "the disk is full";
    return fallback;
}

enum class Verdict { USABLE, DAMAGED, UNUSABLE };

// Looks at an existing file through a read-only connection before anything writes to it: a
// read-write connection would roll back another program's hot journal or checkpoint its log on
// close, and the file is to be moved aside exactly as the player had it.
Verdict Inspect(const fs::path& file, std::string& why) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        why = ec.message();
        return Verdict::UNUSABLE;
    }
    if (!fs::exists(status)) return Verdict::USABLE;
    // A folder (or a device) at the path was put there by someone on purpose: it is not ours to
    // move, and no store can live there.
    if (!fs::is_regular_file(status)) {
        why = "it is not a regular file";
        return Verdict::UNUSABLE;
    }

    sqlite3* db = OpenReader(file, why);
    if (!db) return Verdict::UNUSABLE;

    int failure = SQLITE_OK;
    auto number = [&](const char* sql) -> sqlite3_int64 {
        sqlite3_stmt* s = nullptr;
        sqlite3_int64 value = 0;
        int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int64(s, 0);
        } else if (failure == SQLITE_OK) {
            failure = rc;
            why = sqlite3_errmsg(db);
        }
        sqlite3_finalize(s);
        return value;
    };
    const auto applicationId = static_cast<std::uint32_t>(number("PRAGMA application_id"));
    const sqlite3_int64 version = number("PRAGMA user_version");
    const sqlite3_int64 objects = number("SELECT count(*) FROM sqlite_master");
    std::string check;
    if (failure == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            check = text ? text : "";
        } else {
            failure = sqlite3_errcode(db);
            why = sqlite3_errmsg(db);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);

    if (failure != SQLITE_OK) {
        const int primary = failure & 0xff;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
            why = "not a SQLite database (" + why + ")";
            return Verdict::DAMAGED;
        }
        // Busy, locked, unreadable: the file may be perfectly good, so it is left alone.
        return Verdict::UNUSABLE;
    }
    if (check != "ok") {
        why = "a corrupt database (" + check + ")";
        return Verdict::DAMAGED;
    }
    const auto ours = static_cast<std::uint32_t>(PrefsStore::APPLICATION_ID);
    if (applicationId != 0 && applicationId != ours) {
        why = fmt::format("another program's database (application id {:#x})", applicationId);
        return Verdict::DAMAGED;
    }
    // We stamp the id in the same transaction that creates the table, so a database of ours
    // never has tables without it.
    if (applicationId == 0 && objects > 0) {
        why = "a database that is not the game's";
        return Verdict::DAMAGED;
    }
    // A newer game may have changed what the keys mean. Opening it read-only would half work
    // and a write would corrupt it for that game, so it is kept whole beside a fresh store: the
    // newer game's progress is intact in the moved-aside file.
    if (version > PrefsStore::SCHEMA_VERSION) {
        why = fmt::format("written by a newer version of the game (format {})", version);
        return Verdict::DAMAGED;
    }
    return Verdict::USABLE;
}

// A name nothing has taken yet, so a second damaged file the same second keeps the first.
fs::path AsideName(const fs::path& file) {
    const std::string base = file.string() + ".damaged-" + Stamp();
    std::string candidate = base;
    for (int n = 2;; ++n) {
        std::error_code ec;
        bool taken = fs::exists(candidate, ec);
        for (const char* sidecar : SIDECARS) taken = taken || fs::exists(candidate + sidecar, ec);
        if (!taken) return candidate;
        candidate = base + "-" + std::to_string(n);
    }
}

fs::path MoveAside(const fs::path& file, std::error_code& ec) {
    const fs::path aside = AsideName(file);
    fs::rename(file, aside, ec);
    if (ec) return aside;
    for (const char* sidecar : SIDECARS) {
        const fs::path from = file.string() + sidecar;
        std::error_code sidecarEc;
        if (!fs::exists(from, sidecarEc)) continue;
        fs::rename(from, aside.string() + sidecar, sidecarEc);
        if (sidecarEc)
            spdlog::warn("prefs: {} could not follow the damaged store aside ({})", from.string(),
                         sidecarEc.message());
    }
    return aside;
}

}  // namespace

PrefsStore::PrefsStore(const fs::path& file) : _path(file) {
    std::string why;
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        spdlog::error(
            "prefs: the folder of {} cannot be created ({}); progress is kept in memory "
            "for this run only",
            file.string(), ec.message());
        OpenInMemory();
        _notSavedReason = "the data folder cannot be created";
        return;
    }

    switch (Inspect(file, why)) {
        case Verdict::USABLE: {
            int code = SQLITE_OK;
            if (OpenFile(file, why, code)) return;
            // A store that can be read but not written is played with as it stands.
            std::string copyWhy;
            if (fs::exists(file, ec) && OpenCopy(file, copyWhy)) {
                _notSavedReason = WhyNotWritable(file, code, why);
                spdlog::error(
                    "prefs: {} cannot be written ({}); this run plays with the progress it "
                    "holds, and progress is not saved",
                    file.string(), why);
                return;
            }
            spdlog::error(
                "prefs: {} cannot be opened ({}); progress is kept in memory for this "
                "run only",
                file.string(), why);
            break;
        }
        case Verdict::DAMAGED: {
            const fs::path aside = MoveAside(file, ec);
            if (ec) {
                spdlog::error(
                    "prefs: {} is {} and cannot be moved aside ({}); progress is kept in "
                    "memory for this run only",
                    file.string(), why, ec.message());
                break;
            }
            const std::string damage = why;
            int code = SQLITE_OK;
            if (OpenFile(file, why, code)) {
                spdlog::error(
                    "prefs: {} is {}; it was moved, untouched, to {} and a fresh store "
                    "was started",
                    file.string(), damage, aside.string());
                return;
            }
            spdlog::error(
                "prefs: {} is {}; it was moved, untouched, to {}, but a fresh store "
                "cannot be created ({}); progress is kept in memory for this run only",
                file.string(), damage, aside.string(), why);
            break;
        }
        case Verdict::UNUSABLE:
            spdlog::error(
                "prefs: {} cannot be used ({}); it is left as it is and progress is "
                "kept in memory for this run only",
                file.string(), why);
            break;
    }
    OpenInMemory();
    _notSavedReason = WhyNotWritable(file, SQLITE_CANTOPEN, "the progress file cannot be used");
}

PrefsStore::PrefsStore() {
    OpenInMemory();
}

std::unique_ptr<PrefsStore> PrefsStore::InMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore());
}

PrefsStore::~PrefsStore() {
    Close();
}

void PrefsStore::Close() {
    _ints.clear();
    _intsDb = nullptr;
    for (sqlite3_stmt*& s : _statements) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    // The last connection to close folds the log into the file and removes it.
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

bool PrefsStore::OpenFile(const fs::path& file, std::string& why, int& code) {
    Close();
    code = sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        why = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(code);
        Close();
        return false;
    }
    // SQLite quietly falls back to read-only for a file it may not write; every later write
    // would then fail, so that is no store to write to.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        why = "the file is read-only";
        code = SQLITE_READONLY;
        Close();
        return false;
    }
    sqlite3_busy_timeout(_db, BUSY_TIMEOUT_MS);

    sqlite3_stmt* s = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(_db, "PRAGMA journal_mode=WAL", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        mode = text ? text : "";
    }
    sqlite3_finalize(s);
    // Some file systems (network shares) cannot hold the log's shared memory. The rollback
    // journal SQLite keeps then is just as safe, only slower, so play goes on.
    if (mode != "wal")
        spdlog::warn("prefs: {} cannot use a write-ahead log (journal mode {})", file.string(),
                     mode.empty() ? sqlite3_errmsg(_db) : mode);
    // NORMAL survives a killed process (a commit is in the log once the write returns); only a
    // power loss can take back the last commits, and never corrupts the file.
    sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);

    if (!PrepareSchema(why)) {
        code = sqlite3_errcode(_db);
        Close();
        return false;
    }
    // A folder that takes no side files, or a disk that takes no writes, shows only at the
    // first commit: make one that changes nothing, so it shows now.
    const std::string probe = fmt::format("PRAGMA user_version={}", SCHEMA_VERSION);
    code = sqlite3_exec(_db, probe.c_str(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        why = sqlite3_errmsg(_db);
        Close();
        return false;
    }
    _persistent = true;
    return true;
}

bool PrefsStore::OpenCopy(const fs::path& file, std::string& why) {
    Close();
    _persistent = false;
    sqlite3* reader = OpenReader(file, why);
    if (!reader) return false;
    const int rc = CopyIntoMemory(reader, &_db);
    if (rc != SQLITE_OK) why = sqlite3_errstr(rc);
    sqlite3_close(reader);
    if (rc != SQLITE_OK || !PrepareSchema(why)) {
        Close();
        return false;
    }
    return true;
}

void PrefsStore::OpenInMemory() {
    Close();
    _persistent = false;
    std::string why;
    const int rc = sqlite3_open_v2(":memory:", &_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) why = sqlite3_errstr(rc);
    if (rc != SQLITE_OK || !PrepareSchema(why)) {
        // Only out of memory gets here; every read then answers its default.
        spdlog::error("prefs: not even an in-memory store can be made ({})", why);
        Close();
    }
}

bool PrefsStore::PrepareSchema(std::string& why) {
    auto fail = [&] {
        why = sqlite3_errmsg(_db);
        return false;
    };
    sqlite3_stmt* s = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(_db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (version < 0) return fail();

    // Only a new file is written to on open; format upgrades will go here, keyed on `version`.
    if (version < SCHEMA_VERSION) {
        const std::string create = fmt::format(
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
            "PRAGMA application_id={};"
            "PRAGMA user_version={};"
            "COMMIT;",
            APPLICATION_ID, SCHEMA_VERSION);
        if (sqlite3_exec(_db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            fail();
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    // A `prefs` table of another shape fails here, before anything is written to it.
    for (int i = 0; i < STATEMENT_COUNT; ++i)
        if (sqlite3_prepare_v3(_db, STATEMENT_SQL[i], -1, SQLITE_PREPARE_PERSISTENT,
                               &_statements[i], nullptr) != SQLITE_OK)
            return fail();
    return true;
}

void PrefsStore::WarnOnce(const std::string& kind, std::string_view key,
                          const std::string& message) const {
    if (_reported.emplace(kind, std::string(key)).second) spdlog::warn("{}", message);
}

void PrefsStore::ErrorOnce(const std::string& kind, const std::string& message) const {
    if (_reported.emplace(kind, std::string()).second) spdlog::error("{}", message);
}

sqlite3_stmt* PrefsStore::Find(std::string_view key) const {
    sqlite3_stmt* s = _statements[GET];
    if (!s) return nullptr;
    ++_databaseReads;
    BindText(s, 1, key);
    const int rc = sqlite3_step(s);
    _lastReadFailed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    if (rc == SQLITE_ROW) return s;
    if (rc != SQLITE_DONE)
        ErrorOnce(fmt::format("read {}", rc & 0xff),
                  fmt::format("prefs: reading {} from {} failed: {}; defaults are answered", key,
                              _path.string(), sqlite3_errmsg(_db)));
    Rewind done(s);
    return nullptr;
}

void PrefsStore::ReportWrongType(std::string_view key, const char* wanted, int storedType) const {
    WarnOnce(fmt::format("type {} {}", wanted, storedType), key,
             fmt::format("prefs: key {} holds {}, not {}; the default is answered and the stored "
                         "value is left as it is",
                         key, TypeName(storedType), wanted));
}

bool PrefsStore::HasKey(std::string_view key) const {
    sqlite3_stmt* s = _statements[HAS];
    if (!s) return false;
    Rewind rewind(s);
    BindText(s, 1, key);
    return sqlite3_step(s) == SQLITE_ROW;
}

std::vector<std::string> PrefsStore::Keys() const {
    std::vector<std::string> keys;
    sqlite3_stmt* s = nullptr;
    if (!_db || sqlite3_prepare_v2(_db, "SELECT key FROM prefs ORDER BY key", -1, &s, nullptr) !=
                    SQLITE_OK) {
        sqlite3_finalize(s);
        return keys;
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        keys.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_finalize(s);
    return keys;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const int64_t changes = _db ? sqlite3_total_changes64(_db) : -1;
    if (_intsDb != _db || _intsChanges != changes) {
        _ints.clear();
        _intsDb = _db;
        _intsChanges = changes;
    }
    if (auto it = _ints.find(key); it != _ints.end()) return it->second.value_or(defaultValue);
    sqlite3_stmt* s = Find(key);
    if (!s) {
        // Absent, or a failed read (reported; asked again next time).
        if (!_lastReadFailed) _ints.emplace(std::string(key), std::nullopt);
        return defaultValue;
    }
    Rewind rewind(s);
    const int type = sqlite3_column_type(s, 0);
    if (type != SQLITE_INTEGER) {
        ReportWrongType(key, "an integer", type);
        return defaultValue;
    }
    const sqlite3_int64 value = sqlite3_column_int64(s, 0);
    if (value < INT_MIN || value > INT_MAX) {
        WarnOnce("int range", key,
                 fmt::format("prefs: key {} holds {}, beyond an int; the default is answered", key,
                             value));
        return defaultValue;
    }
    _ints.emplace(std::string(key), static_cast<int>(value));
    return static_cast<int>(value);
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    sqlite3_stmt* s = Find(key);
    if (!s) return defaultValue;
    Rewind rewind(s);
    const int type = sqlite3_column_type(s, 0);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
        ReportWrongType(key, "a float", type);
        return defaultValue;
    }
    return static_cast<float>(sqlite3_column_double(s, 0));
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    sqlite3_stmt* s = Find(key);
    if (!s) return std::string(defaultValue);
    Rewind rewind(s);
    const int type = sqlite3_column_type(s, 0);
    if (type != SQLITE_TEXT) {
        ReportWrongType(key, "a string", type);
        return std::string(defaultValue);
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
}

template <class Bind>
bool PrefsStore::Write(Statement statement, std::string_view what, const Bind& bind) {
    for (bool again = true;; again = false) {
        sqlite3_stmt* s = _statements[statement];
        if (!s || _writesStopped) return false;
        bind(s);
        const int rc = sqlite3_step(s);
        const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(_db);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc == SQLITE_DONE) return true;
        if (again && _persistent && RefusesWrites(rc)) {
            StopSavingInChanges(rc, message);
            continue;  // the same write, now in memory
        }
        // A full disk fails every write the same way; one line says it, the rest would be noise.
        ErrorOnce(fmt::format("write {}", rc & 0xff),
                  fmt::format("prefs: writing {} to {} failed: {} (further failures of this kind "
                              "are not reported)",
                              what, _path.empty() ? "memory" : _path.string(), message));
        return false;
    }
}

void PrefsStore::StopSaving(int rc, const std::string& message) {
    _ints.clear();
    _intsDb = nullptr;
    _persistent = false;
    _notSavedReason = WhyNotWritable(_path, rc, message);
    sqlite3* memory = nullptr;
    const int copied = CopyIntoMemory(_db, &memory);
    std::string why;
    if (copied == SQLITE_OK) {
        Close();
        _db = memory;
        if (PrepareSchema(why)) {
            spdlog::error(
                "prefs: progress is not being saved: writing to {} failed ({}); this run goes on "
                "with what it held, and nothing more is written to it",
                _path.string(), message);
            return;
        }
        OpenInMemory();
        spdlog::error(
            "prefs: progress is not being saved: writing to {} failed ({}) and no copy of it "
            "could be made ({}); this run goes on from an empty store",
            _path.string(), message, why);
        return;
    }
    // The file still reads: keep reading it, and write nothing more.
    _writesStopped = true;
    spdlog::error(
        "prefs: progress is not being saved: writing to {} failed ({}) and no copy of it could "
        "be made ({}); this run reads it as it is and writes nothing more",
        _path.string(), message, sqlite3_errstr(copied));
}

PrefsStore::Changes::Changes(PrefsStore& store) : _store(&store) {
    _store->BeginChanges();
}

PrefsStore::Changes::~Changes() {
    _store->CommitChanges();
}

void PrefsStore::BeginChanges() {
    if (_changesDepth++ > 0) return;
    _changes.clear();
    _inTransaction = _db && _persistent && !_writesStopped &&
                     sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!_inTransaction && _db && _persistent && !_writesStopped)
        ErrorOnce("begin", fmt::format("prefs: grouping writes to {} failed: {}; they are made "
                                       "one by one",
                                       _path.string(), sqlite3_errmsg(_db)));
}

void PrefsStore::CommitChanges() {
    if (_changesDepth == 0 || --_changesDepth > 0) return;
    if (_inTransaction) {
        const int rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(_db);
            if (RefusesWrites(rc)) {
                StopSavingInChanges(rc, message);
            } else {
                if (!sqlite3_get_autocommit(_db))
                    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
                _ints.clear();
                _intsDb = nullptr;
                ErrorOnce(fmt::format("commit {}", rc & 0xff),
                          fmt::format("prefs: committing writes to {} failed: {}", _path.string(),
                                      message));
            }
        }
    }
    _inTransaction = false;
    _changes.clear();
}

void PrefsStore::StopSavingInChanges(int rc, const std::string& message) {
    if (!_inTransaction) {
        StopSaving(rc, message);
        return;
    }
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    _inTransaction = false;
    StopSaving(rc, message);
    std::vector<std::function<void()>> again;
    again.swap(_changes);
    for (const auto& write : again) write();
}

void PrefsStore::Remember(std::function<void()> write) {
    if (_inTransaction) _changes.push_back(std::move(write));
}

void PrefsStore::SetInt(std::string_view key, int value) {
    if (Write(SET, key, [&](sqlite3_stmt* s) {
            BindText(s, 1, key);
            sqlite3_bind_int64(s, 2, value);
        }))
        Remember([this, k = std::string(key), value] { SetInt(k, value); });
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        WarnOnce(
            "nan", key,
            fmt::format("prefs: key {} was set to NaN; refused, the stored value is kept", key));
        return;
    }
    if (Write(SET, key, [&](sqlite3_stmt* s) {
            BindText(s, 1, key);
            sqlite3_bind_double(s, 2, static_cast<double>(value));
        }))
        Remember([this, k = std::string(key), value] { SetFloat(k, value); });
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    if (Write(SET, key, [&](sqlite3_stmt* s) {
            BindText(s, 1, key);
            BindText(s, 2, value);
        }))
        Remember([this, k = std::string(key), v = std::string(value)] { SetString(k, v); });
}

void PrefsStore::DeleteKey(std::string_view key) {
    if (Write(DELETE_ONE, key, [&](sqlite3_stmt* s) { BindText(s, 1, key); }))
        Remember([this, k = std::string(key)] { DeleteKey(k); });
}

void PrefsStore::DeleteAll() {
    if (Write(DELETE_ALL, "the deletion of every key", [](sqlite3_stmt*) {}))
        Remember([this] { DeleteAll(); });
}

bool PrefsStore::HoldsOtherThan(std::string_view key, ValueType type) const {
    sqlite3_stmt* s = Find(key);
    if (!s) return false;
    Rewind rewind(s);
    const int stored = sqlite3_column_type(s, 0);
    switch (type) {
        case ValueType::INT: {
            if (stored != SQLITE_INTEGER) return true;
            const sqlite3_int64 value = sqlite3_column_int64(s, 0);
            return value < INT_MIN || value > INT_MAX;
        }
        case ValueType::FLOAT:
            return stored != SQLITE_INTEGER && stored != SQLITE_FLOAT;
        case ValueType::STRING:
            return stored != SQLITE_TEXT;
    }
    return false;
}

bool PrefsStore::CopyValue(std::string_view from, std::string_view to) {
    const bool copied = Write(COPY, to,
                              [&](sqlite3_stmt* s) {
                                  BindText(s, 1, from);
                                  BindText(s, 2, to);
                              }) &&
                        sqlite3_changes(_db) > 0;
    if (copied) Remember([this, f = std::string(from), t = std::string(to)] { CopyValue(f, t); });
    return copied;
}

void PrefsStore::Save() {
    if (!_db || !_persistent) return;
    // FULL waits for a writer in another process (within the busy timeout), then syncs the log
    // and the database file.
    const int rc =
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK)
        ErrorOnce(fmt::format("save {}", rc & 0xff),
                  fmt::format("prefs: saving {} failed: {}; what was written stays in its log",
                              _path.string(), sqlite3_errmsg(_db)));
}

}  // namespace engine
