// The store's value decoding: whatever another program left under the game's keys (any storage
// class, any bytes), the typed reads answer a value or the default, the level and the team read
// as values the game can play with, and a write over a value of another type keeps it aside.
//
// Input: byte 0 picks the storage class of the team entry (bits 0-1) and of the level entry and
// a plain key (bits 2-3), and the catalogue size the team is checked against (bits 4-7); the rest
// is split in half, the first half the team's bytes, the second the level's and the plain key's.
// INTEGER and REAL take their (up to) 8 bytes little-endian; TEXT and BLOB take the bytes as
// they are, invalid UTF-8 and NULs included.
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "engine/platform/Services.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/ADataManagerJson.h"
#include "game/core/DataManager.h"

namespace {

// A broken promise of the typed layer: libFuzzer keeps the input.
void Check(bool holds) {
    if (!holds) std::abort();
}

engine::PrefsStore& Store() {
    static const bool quiet = [] {
        spdlog::set_level(spdlog::level::off);
        return true;
    }();
    (void)quiet;
    static std::unique_ptr<engine::PrefsStore> store = [] {
        auto s = engine::PrefsStore::InMemory();
        engine::Services::SetPrefs(s.get());
        return s;
    }();
    return *store;
}

// Writes `bytes` under `key` as storage class `kind` (0 INTEGER, 1 REAL, 2 TEXT, 3 BLOB), as a
// tool would, past the typed layer. False when SQLite would store nothing (NaN is NULL).
bool WriteRaw(sqlite3* db, const char* key, int kind, const uint8_t* bytes, size_t size) {
    // Prepared once: the store's connection lives as long as the process.
    static sqlite3_stmt* s = [db] {
        sqlite3_stmt* prepared = nullptr;
        sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1,
                           SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        return prepared;
    }();
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    uint64_t word = 0;
    std::memcpy(&word, bytes, size < 8 ? size : 8);
    bool stored = true;
    switch (kind) {
        case 0:
            sqlite3_bind_int64(s, 2, static_cast<sqlite3_int64>(word));
            break;
        case 1: {
            double real = 0;
            std::memcpy(&real, &word, sizeof real);
            stored = !std::isnan(real);
            sqlite3_bind_double(s, 2, real);
            break;
        }
        case 2:
            sqlite3_bind_text64(s, 2, reinterpret_cast<const char*>(bytes), size, SQLITE_STATIC,
                                SQLITE_UTF8);
            break;
        default:
            sqlite3_bind_blob64(s, 2, bytes, size, SQLITE_STATIC);
            break;
    }
    stored = stored && sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return stored;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    engine::PrefsStore& store = Store();
    store.DeleteAll();
    sqlite3* db = store.connection();
    const int teamKind = data[0] & 3, levelKind = (data[0] >> 2) & 3, monsterCount = data[0] >> 4;
    const uint8_t* rest = data + 1;
    const size_t half = (size - 1) / 2;
    const bool teamStored = WriteRaw(db, "MONSTERS1", teamKind, rest, half);
    const bool levelStored = WriteRaw(db, "LEVEL1", levelKind, rest + half, size - 1 - half);
    WriteRaw(db, "X1", levelKind, rest + half, size - 1 - half);

    game::DataManager manager;
    // The typed reads, each on a value of every class.
    (void)manager.GetInt("X", 7);
    (void)manager.GetBool("X", true);
    (void)manager.GetFloat("X", 1.5f);
    (void)manager.GetString("X", "default");
    (void)manager.GetObject<nlohmann::json>("X", "{}");
    (void)manager.GetObject<std::map<std::string, int>>("X", "{}");
    (void)manager.GetArray<std::string>("X", "[]");
    (void)manager.GetArray<int>("X", "[]");

    // The level: never below the first, and one win more never wraps.
    const bool levelWasInt =
        levelStored && !store.HoldsOtherThan("LEVEL1", engine::PrefsStore::ValueType::INT);
    const int level = manager.GetLevel();
    Check(level >= game::DataManager::DEFAULT_LEVEL);
    Check(manager.NextLevel() == (level == INT_MAX ? INT_MAX : level + 1));
    Check(manager.GetLevel() >= level);
    // A level the game could not read is kept, as it was, before the win wrote over it.
    Check(levelWasInt || !levelStored || store.HasKey("LEVEL1.damaged"));

    // The team: at least one slot, each an id the catalogue has or an empty slot.
    const std::vector<int> team = manager.GetMonsters();
    Check(!team.empty());
    const std::vector<int> known = manager.EmptyUnknownSlots(team, monsterCount);
    Check(known.size() == team.size());
    for (size_t i = 0; i < known.size(); ++i) {
        Check(known[i] == game::DataManager::ID_NONE || (known[i] >= 0 && known[i] < monsterCount));
        Check(known[i] == team[i] || known[i] == game::DataManager::ID_NONE);
    }
    if (known != team) Check(store.HasKey("MONSTERS1.damaged"));
    Check(manager.GetMonster(static_cast<int>(team.size()) + 3) == team[3 % team.size()]);
    manager.SetMonster(1, game::DataManager::ID_NONE);
    Check(manager.GetMonsters().size() == team.size());
    (void)teamStored;
    return 0;
}
