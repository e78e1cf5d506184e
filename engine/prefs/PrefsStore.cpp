#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>

#include <spdlog/spdlog.h>

namespace engine {
namespace {

enum Stmt { GET, SET, DEL, HAS, CLEAR, COUNT_ };
const char* const SQL[] = {
    "SELECT value FROM prefs WHERE key = ?1",
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
    "excluded.value",
    "DELETE FROM prefs WHERE key = ?1",
    "SELECT 1 FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
};

const char* TypeName(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "integer";
        case SQLITE_FLOAT:
            return "float";
        case SQLITE_TEXT:
            return "string";
        case SQLITE_BLOB:
            return "blob";
        default:
            return "null";
    }
}

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
    return buffer;
}

}  // namespace

PrefsStore::PrefsStore(const std::filesystem::path& file) : _path(file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (Open(file)) return;
    // Not ours, or not a database at all: keep the player's file as it is, start afresh beside it.
    const std::filesystem::path aside = file.string() + ".damaged-" + Stamp();
    std::filesystem::rename(file, aside, ec);
    if (!ec) {
        spdlog::error(
            "the store {} is damaged or not ours; it was moved to {} and a new store started",
            file.string(), aside.string());
        if (Open(file)) return;
    } else {
        spdlog::error("the store {} is damaged and cannot be moved aside ({})", file.string(),
                      ec.message());
    }
    spdlog::error("the store {} cannot be used; progress is kept in memory for this run only",
                  file.string());
    OpenInMemory();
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
    for (auto*& s : _statements) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

void PrefsStore::OpenInMemory() {
    Close();
    _persistent = false;
    sqlite3_open(":memory:", &_db);
    PrepareSchema();
}

bool PrefsStore::Open(const std::filesystem::path& file) {
    Close();
    if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Close();
        return false;
    }
    sqlite3_busy_timeout(_db, 2000);
    // Reading the header is what reveals a file that is not a database.
    sqlite3_stmt* s = nullptr;
    int appId = -1, version = -1, tables = -1;
    if (sqlite3_prepare_v2(_db, "PRAGMA application_id", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        appId = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(_db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(_db, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        tables = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (appId < 0 || version < 0 || tables < 0) {
        Close();
        return false;
    }
    const bool fresh = appId == 0 && version == 0 && tables == 0;
    // Another program's database, or one written by a newer game whose format we cannot know:
    // both are kept untouched rather than read wrongly or overwritten.
    if (!fresh && (appId != APPLICATION_ID || version > SCHEMA_VERSION)) {
        Close();
        return false;
    }
    if (!PrepareSchema()) {
        Close();
        return false;
    }
    _persistent = true;
    return true;
}

bool PrefsStore::PrepareSchema() {
    const std::string setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
        "PRAGMA application_id=" +
        std::to_string(APPLICATION_ID) +
        ";"
        "PRAGMA user_version=" +
        std::to_string(SCHEMA_VERSION) +
        ";"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);";
    char* error = nullptr;
    if (sqlite3_exec(_db, setup.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        spdlog::error("store set-up failed: {}", error ? error : "unknown error");
        sqlite3_free(error);
        return false;
    }
    for (int i = 0; i < COUNT_; ++i)
        if (sqlite3_prepare_v2(_db, SQL[i], -1, &_statements[i], nullptr) != SQLITE_OK)
            return false;
    return true;
}

sqlite3_stmt* PrefsStore::Statement(int which) const {
    sqlite3_stmt* s = _statements[which];
    if (s) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    return s;
}

void PrefsStore::ReportOnce(const std::string& kind, const std::string& message) const {
    if (_reported.insert(kind).second) spdlog::warn("{}", message);
}

int PrefsStore::Lookup(std::string_view key) const {
    sqlite3_stmt* s = Statement(GET);
    if (!s) return SQLITE_NULL;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s) != SQLITE_ROW) return SQLITE_NULL;
    return sqlite3_column_type(s, 0);
}

bool PrefsStore::HasKey(std::string_view key) const {
    sqlite3_stmt* s = Statement(HAS);
    if (!s) return false;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_reset(s);
    return found;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const int type = Lookup(key);
    int value = defaultValue;
    if (type == SQLITE_INTEGER) {
        value = static_cast<int>(sqlite3_column_int64(_statements[GET], 0));
    } else if (type != SQLITE_NULL) {
        ReportOnce(std::string(key) + "/int", "stored key " + std::string(key) + " holds a " +
                                                  TypeName(type) +
                                                  ", not an integer; the default is used");
    }
    sqlite3_reset(_statements[GET]);
    return value;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const int type = Lookup(key);
    float value = defaultValue;
    if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
        value = static_cast<float>(sqlite3_column_double(_statements[GET], 0));
    } else if (type != SQLITE_NULL) {
        ReportOnce(std::string(key) + "/float", "stored key " + std::string(key) + " holds a " +
                                                    TypeName(type) +
                                                    ", not a float; the default is used");
    }
    sqlite3_reset(_statements[GET]);
    return value;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const int type = Lookup(key);
    std::string value(defaultValue);
    if (type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statements[GET], 0));
        value.assign(text ? text : "",
                     static_cast<size_t>(sqlite3_column_bytes(_statements[GET], 0)));
    } else if (type != SQLITE_NULL) {
        ReportOnce(std::string(key) + "/string", "stored key " + std::string(key) + " holds a " +
                                                     TypeName(type) +
                                                     ", not a string; the default is used");
    }
    sqlite3_reset(_statements[GET]);
    return value;
}

namespace {
bool Finish(sqlite3* db, sqlite3_stmt* s, const PrefsStore& store, std::string_view key) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc == SQLITE_DONE) return true;
    spdlog::error("store {}: writing {} failed: {}", store.path().string(), key,
                  sqlite3_errmsg(db));
    return false;
}
}  // namespace

void PrefsStore::SetInt(std::string_view key, int value) {
    sqlite3_stmt* s = Statement(SET);
    if (!s) return;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, value);
    Finish(_db, s, *this, key);
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    sqlite3_stmt* s = Statement(SET);
    if (!s) return;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(s, 2, static_cast<double>(value));
    Finish(_db, s, *this, key);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    sqlite3_stmt* s = Statement(SET);
    if (!s) return;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    Finish(_db, s, *this, key);
}

void PrefsStore::DeleteKey(std::string_view key) {
    sqlite3_stmt* s = Statement(DEL);
    if (!s) return;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    Finish(_db, s, *this, key);
}

void PrefsStore::DeleteAll() {
    if (sqlite3_stmt* s = Statement(CLEAR)) Finish(_db, s, *this, "every key");
}

void PrefsStore::Save() {
    if (_db && _persistent)
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
}

}  // namespace engine
