// The preferences store: what is written survives a killed process, each value keeps its own
// type in the file, damage loses nothing the player had, and keys are data, never SQL.
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

#include "tests/support/ScratchDir.h"
#include "tests/support/WithoutRoot.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <variant>

#include <spdlog/fmt/fmt.h>
#include <spdlog/spdlog.h>

#include "engine/prefs/PrefsStore.h"

using engine::PrefsStore;
namespace fs = std::filesystem;

namespace {

using test_support::LogCapture;

// Exercises the preferences store against real SQLite files: lasting writes, grouped writes, value
// types, damaged or foreign files, places that cannot be written, and cached integer reads. Raw
// helpers open the same file through a connection of their own, so a test sees what was committed
// and not just what the store answers. The fixture supplies a scratch folder and a path in it; a
// store is closed by ending its scope before the file is opened again. A store that cannot save
// keeps working in memory, with persistent() false and notSavedReason() saying why.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file when
// this returns.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a database file through a plain connection, as another tool would.
void RawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
    // The message was allocated by SQLite and must be released by it; a null pointer, as after
    // success, is allowed.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Answers the first column of the first row as text. "(error)" stands for a failed open, a bad
// statement or no row at all, and "(null)" for an SQL NULL, so a missing key does not look like an
// empty value.
std::string RawQuery(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out = "(error)";
    // Read-only, so asking about a missing file does not create it.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            // Copied before the statement is finalized, which would free the text.
            out = text ? text : "(null)";
        }
        sqlite3_finalize(s);
    }
    // SQLite hands back a connection even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return out;
}

class PrefsStoreFile : public ::testing::Test {
protected:
    void SetUp() override { file = dir / "prefs.sqlite3"; }

    // The databases moved aside from `store`, not the logs that travel with them.
    static std::vector<fs::path> MovedAside(const fs::path& store) {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(store.parent_path())) {
            const std::string name = e.path().filename().string();
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            if (name.rfind(store.filename().string() + ".damaged-", 0) != 0) continue;
            if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal"))
                continue;
            out.push_back(e.path());
        }
        return out;
    }

    test_support::ScratchDir scratch{"prefs"};
    // Initialised from scratch, so the order of declaration matters. The file path is filled in by
    // SetUp.
    fs::path dir = scratch.path(), file;
};

using Value = std::variant<int, float, std::string>;

// Calls the setter that matches the type held by the variant. The branches are chosen at compile
// time, so an int cannot slip into SetFloat by conversion.
void Set(PrefsStore& store, const std::string& key, const Value& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) store.SetInt(key, v);
            if constexpr (std::is_same_v<T, float>) store.SetFloat(key, v);
            if constexpr (std::is_same_v<T, std::string>) store.SetString(key, v);
        },
        value);
}

// Reads the key as the type `like` holds, with a default no case stores.
Value Get(const PrefsStore& store, const std::string& key, const Value& like) {
    if (std::holds_alternative<int>(like)) return store.GetInt(key, -12345);
    if (std::holds_alternative<float>(like)) return store.GetFloat(key, -12345.f);
    return store.GetString(key, "(default)");
}

TEST_F(PrefsStoreFile, ValuesWrittenByAKilledProcessAreThereOnReopen) {
    // The child does the writing and dies; the parent does the checking. The child leaves through
    // _exit on its failure paths, so it does not run the test program's own cleanup a second time.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PrefsStore store(file);
        if (!store.persistent()) _exit(1);
        store.SetInt("LEVEL1", 12);
        store.SetFloat("VOLUME", 0.75f);
        store.SetString("MONSTERS1", "[12,-1,-1,-1,-1]");
        store.SetInt("GONE", 1);
        // A deletion has to survive the kill just as a write does.
        store.DeleteKey("GONE");
        raise(SIGKILL);  // no destructor, no checkpoint
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Exit code 1 means the child's store could not save; code 2 means the kill did not take
    // effect.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    PrefsStore reopened(file);
    EXPECT_TRUE(reopened.persistent());
    EXPECT_EQ(reopened.GetInt("LEVEL1"), 12);
    EXPECT_EQ(reopened.GetFloat("VOLUME"), 0.75f);
    EXPECT_EQ(reopened.GetString("MONSTERS1"), "[12,-1,-1,-1,-1]");
    EXPECT_FALSE(reopened.HasKey("GONE"));
    // A file left behind by a killed process must be recovered, not taken for a damaged one.
    EXPECT_TRUE(MovedAside(file).empty());
}

TEST_F(PrefsStoreFile, GroupedWritesReachTheFileTogetherWhenTheOutermostGroupEnds) {
    PrefsStore store(file);
    store.SetInt("LEVEL1", 7);
    {
        PrefsStore::Changes outer(store);
        store.SetString("MONSTERS1", "[3,9]");
        {
            PrefsStore::Changes inner(store);
            store.SetInt("TRADEDONE1", 7);
            store.DeleteKey("LEVEL1");
        }
        // The raw connection sees only committed data: the single row is LEVEL1, still 7, although
        // the store itself already answers that the key is gone.
        EXPECT_EQ(RawQuery(file, "SELECT count(*) FROM prefs"), "1")
            << "an inner group's end commits nothing";
        EXPECT_EQ(RawQuery(file, "SELECT value FROM prefs WHERE key='LEVEL1'"), "7");
        EXPECT_EQ(store.GetString("MONSTERS1"), "[3,9]") << "the run reads its own writes";
        EXPECT_EQ(store.GetInt("TRADEDONE1"), 7);
        EXPECT_FALSE(store.HasKey("LEVEL1"));
    }
    // Sorted by key in the subquery, so the joined text does not depend on the order of rows.
    EXPECT_EQ(RawQuery(file, "SELECT group_concat(key || '=' || value, ' ') FROM (SELECT * FROM "
                             "prefs ORDER BY key)"),
              "MONSTERS1=[3,9] TRADEDONE1=7");
    store.SetInt("LEVEL1", 8);  // and single writes commit at once again
    EXPECT_EQ(RawQuery(file, "SELECT value FROM prefs WHERE key='LEVEL1'"), "8");
}

TEST_F(PrefsStoreFile, AProcessKilledInsideAGroupLeavesNoneOfItsWrites) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PrefsStore store(file);
        if (!store.persistent()) _exit(1);
        store.SetString("MONSTERS1", "[3]");
        store.SetInt("hasEgg1", 2);
        // The two writes before this line commit one by one. The group is still open at the kill,
        // since SIGKILL runs no destructor, so both keys must come back with their earlier values
        // and not a mix of old and new.
        PrefsStore::Changes hatch(store);
        store.SetString("MONSTERS1", "[3,12]");
        store.SetInt("hasEgg1", 0);
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

    PrefsStore reopened(file);
    EXPECT_EQ(reopened.GetString("MONSTERS1"), "[3]");
    EXPECT_EQ(reopened.GetInt("hasEgg1"), 2);
}

TEST_F(PrefsStoreFile, AStoreThatStopsSavingInsideAGroupKeepsEveryWriteOfItInMemory) {
    PrefsStore store(file);
    store.SetInt("LEVEL1", 7);
    // The page limit belongs to a connection, not to the file, so it has to be set on the store's
    // own.
    sqlite3* db = store.connection();
    // Capping the file at its present page count acts like a full disk: values that fit into
    // existing pages still go in, and the first one that needs a new page fails.
    const std::string pages = RawQuery(file, "PRAGMA page_count");
    ASSERT_EQ(sqlite3_exec(db, ("PRAGMA max_page_count = " + pages).c_str(), nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    LogCapture log;
    {
        PrefsStore::Changes trade(store);
        store.SetString("MONSTERS1", "[3,9]");
        ASSERT_TRUE(store.persistent()) << "a short value fits the pages there are";
        store.SetString("NOTE", std::string(64 * 1024, 'x'));  // the file is full
        EXPECT_FALSE(store.persistent());
        // Written after the failure but still inside the group, so it goes to memory only.
        store.SetInt("TRADEDONE1", 7);
    }
    EXPECT_EQ(log.Count(spdlog::level::err, "progress is not being saved"), 1) << log.text(0);
    // This write had succeeded inside the transaction that was then lost, so the store has to
    // carry it over to memory.
    EXPECT_EQ(store.GetString("MONSTERS1"), "[3,9]") << "made again in memory";
    EXPECT_EQ(store.GetString("NOTE").size(), 64u * 1024u);
    EXPECT_EQ(store.GetInt("TRADEDONE1"), 7);
    EXPECT_EQ(store.GetInt("LEVEL1"), 7);
    // LEVEL1 was committed before the group began, so it is the only key left in the file.
    EXPECT_EQ(RawQuery(file, "SELECT group_concat(key) FROM prefs"), "LEVEL1")
        << "none of the group reached the file";
}

TEST_F(PrefsStoreFile, EachTypeRoundTripsExactlyAcrossReopen) {
    // Values at the edges of each type. A float passes through SQLite's 8-byte real without loss,
    // even the smallest subnormal. The string with an inner nul is built with its length, 3, and
    // would come back as "a" if it were handled as a C string.
    const std::pair<std::string, Value> cases[] = {
        {"int min", INT_MIN},
        {"int max", INT_MAX},
        {"int zero", 0},
        {"float tenth", 0.1f},
        {"float smallest", std::numeric_limits<float>::denorm_min()},
        {"float max", FLT_MAX},
        {"float infinity", -std::numeric_limits<float>::infinity()},
        {"string empty", std::string()},
        {"string utf8 and newline", std::string("héllo\nwörld ✓")},
        {"string inner nul", std::string("a\0b", 3)},
        {"string long", std::string(100000, 'x')},
    };
    {
        PrefsStore store(file);
        ASSERT_TRUE(store.persistent());
        for (const auto& [key, value] : cases) Set(store, key, value);
        // A default string_view has a null data pointer. Bound as it is, SQLite would store NULL
        // instead of an empty text.
        store.SetString("string view without data", std::string_view());
    }
    PrefsStore store(file);
    for (const auto& [key, value] : cases) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        // Comparing variants checks the type held as well as the value.
        EXPECT_EQ(Get(store, key, value), value) << key;
    }
    EXPECT_EQ(store.GetString("string empty", "(default)"), "")
        << "an empty string is a value, not an absent key";
    EXPECT_EQ(store.GetString("string view without data", "(default)"), "");
}

TEST_F(PrefsStoreFile, FileHoldsNativeStorageClassesAndIsMarkedAsOurs) {
    {
        PrefsStore store(file);
        store.SetInt("i", 3);
        store.SetFloat("f", 2.5f);
        store.SetString("s", "42");  // digits stay text: the value column converts nothing
        // The next lines write a key under one type and then another; the later write replaces the
        // value and its type.
        store.SetInt("changes", 1);
        store.SetString("changes", "now text");
        store.SetFloat("to float", 1.f);
        store.SetInt("to float", 7);
        // The new type wins through the API too, not only in the file.
        EXPECT_EQ(store.GetString("changes"), "now text");
        EXPECT_EQ(store.GetInt("changes", -1), -1);
        EXPECT_EQ(store.GetInt("to float"), 7);
    }
    EXPECT_EQ(RawQuery(file, "SELECT typeof(value) FROM prefs WHERE key='i'"), "integer");
    EXPECT_EQ(RawQuery(file, "SELECT typeof(value) FROM prefs WHERE key='f'"), "real");
    EXPECT_EQ(RawQuery(file, "SELECT typeof(value) FROM prefs WHERE key='s'"), "text");
    EXPECT_EQ(RawQuery(file, "SELECT typeof(value) FROM prefs WHERE key='changes'"), "text");
    EXPECT_EQ(RawQuery(file, "SELECT typeof(value) FROM prefs WHERE key='to float'"), "integer");
    // Seven writes but five keys: changing a value's type replaces the row and adds none.
    EXPECT_EQ(RawQuery(file, "SELECT count(*) FROM prefs"), "5");
    EXPECT_EQ(RawQuery(file, "PRAGMA application_id"), std::to_string(0x43544D52));
    EXPECT_EQ(RawQuery(file, "PRAGMA user_version"), "1");
    EXPECT_EQ(RawQuery(file, "PRAGMA journal_mode"), "wal");
}

TEST_F(PrefsStoreFile, DeletionsPersistAndTheStoreWorksAfterDeleteAll) {
    {
        PrefsStore store(file);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetString("c", "3");
        store.DeleteKey("b");
        // Deleting an absent key is allowed and has no effect on the others.
        store.DeleteKey("never there");
    }
    {
        PrefsStore store(file);
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetInt("b", 9), 9);
        EXPECT_TRUE(store.HasKey("c"));
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
    }
    PrefsStore store(file);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
    // DeleteAll empties the table but must leave it in place, so that later writes still work.
    store.SetInt("a", 5);
    EXPECT_EQ(store.GetInt("a"), 5);
}

TEST_F(PrefsStoreFile, SaveLeavesEverythingInTheDatabaseFileItself) {
    PrefsStore store(file);
    store.SetInt("LEVEL1", 4);
    store.Save();
    // Only the main file is copied: what is still in the write-ahead log would be lost.
    const fs::path copy = dir / "copy.sqlite3";
    // The store is still open here, so the copy cannot profit from the log being folded in when it
    // closes; Save alone must have done that.
    fs::copy_file(file, copy);
    PrefsStore fromCopy(copy);
    EXPECT_EQ(fromCopy.GetInt("LEVEL1"), 4);
}

// Builds a SQLite database as some other program would, and answers its bytes.
std::string ForeignDatabase(const fs::path& scratch, const std::string& sql) {
    // A leftover from an earlier call would make CREATE TABLE fail or mix two databases.
    fs::remove(scratch);
    // The connection is closed when this returns, so the main file alone holds the whole database.
    RawExec(scratch, sql);
    std::string bytes = ReadBytes(scratch);
    fs::remove(scratch);
    return bytes;
}

TEST_F(PrefsStoreFile, DamagedFileIsMovedAsideUntouchedAndAFreshStoreWorks) {
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    const fs::path scratch = dir / "scratch.sqlite3";
    // Each case gets further into the opening than plain noise would. The header case passes a
    // look at the first 16 bytes, whose closing nul is why the length is given. The other
    // program's database has the same table and key and differs by its application id, while the
    // newer store has the right id but user_version 2, above the 1 this store writes.
    const std::pair<const char*, std::string> cases[] = {
        {"random bytes", noise},
        {"a text file", "LEVEL1=12\nthis is a letter to the future\n"},
        {"a SQLite header over noise", std::string("SQLite format 3\0", 16) + noise},
        {"another program's database",
         ForeignDatabase(scratch,
                         "PRAGMA application_id=0x11223344;"
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"
                         "INSERT INTO prefs VALUES('LEVEL1', 'theirs');")},
        {"a database with no application id",
         ForeignDatabase(scratch, "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('x');")},
        {"a store from a newer game",
         ForeignDatabase(scratch,
                         "PRAGMA application_id=0x43544D52; PRAGMA user_version=2;"
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value, since INT);"
                         "INSERT INTO prefs VALUES('LEVEL1', 30, 2);")},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& [name, bytes] = cases[i];
        SCOPED_TRACE(name);
        // A folder for each case keeps the count of files moved aside separate.
        fs::create_directories(dir / std::to_string(i));
        const fs::path path = dir / std::to_string(i) / "prefs.sqlite3";
        WriteBytes(path, bytes);
        {
            LogCapture log;
            PrefsStore store(path);
            EXPECT_TRUE(store.persistent());
            EXPECT_EQ(log.Count(spdlog::level::err), 1);
            EXPECT_EQ(log.Count(spdlog::level::err, path.string()), 1) << "the file is named";
            // The answer is the default of 1, not the 12 or 30 that some of the files mention.
            EXPECT_EQ(store.GetInt("LEVEL1", 1), 1) << "nothing is read from the damaged file";
            store.SetInt("LEVEL1", 2);
        }
        const auto aside = MovedAside(path);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), bytes) << "the player's file is kept byte for byte";

        LogCapture log;
        // The second opening must find the fresh store in good order: the value written is there,
        // nothing is logged and no further file is moved aside.
        PrefsStore again(path);
        EXPECT_EQ(again.GetInt("LEVEL1"), 2);
        EXPECT_EQ(log.Count(spdlog::level::err), 0);
        EXPECT_EQ(MovedAside(path).size(), 1u);
    }
}

TEST_F(PrefsStoreFile, ALogBesideADamagedFileTravelsWithItSoItsDataStaysReadable) {
    // Another program's database in WAL mode, copied while its last row is only in the log.
    const fs::path theirs = dir / "theirs.sqlite3";
    sqlite3* db = nullptr;
    // This connection stays open until both files are copied. Closing the last connection would
    // fold the log into the main file and delete it, and switching off automatic checkpoints keeps
    // the row in the log until then.
    ASSERT_EQ(sqlite3_open(theirs.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA application_id=0x11223344; PRAGMA journal_mode=WAL;"
                           "PRAGMA wal_autocheckpoint=0; CREATE TABLE t(v);"
                           "INSERT INTO t VALUES('only in the log');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    fs::copy_file(theirs, file);
    // The log must carry the database's name plus "-wal", or SQLite will not connect the two.
    fs::copy_file(theirs.string() + "-wal", file.string() + "-wal");
    sqlite3_close(db);
    const std::string mainBytes = ReadBytes(file);

    { PrefsStore store(file); }
    const auto aside = MovedAside(file);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), mainBytes) << "looking at it must not fold the log in";
    // Readable only if the log was moved along and renamed to match its database.
    EXPECT_EQ(RawQuery(aside[0], "SELECT v FROM t"), "only in the log");
}

TEST_F(PrefsStoreFile, ASecondDamagedFileNeverReplacesTheFirstMovedAside) {
    WriteBytes(file, "first damaged file");
    { PrefsStore store(file); }
    // Overwrites the fresh store that the line above created, so the same path is damaged a second
    // time.
    WriteBytes(file, "second damaged file");
    { PrefsStore store(file); }
    // Compared by content, since the test does not rely on how the moved files are numbered.
    std::set<std::string> kept;
    for (const fs::path& p : MovedAside(file)) kept.insert(ReadBytes(p));
    EXPECT_EQ(kept, (std::set<std::string>{"first damaged file", "second damaged file"}));
}

TEST_F(PrefsStoreFile, UnusablePlaceRunsInMemoryAndTouchesNothing) {
    struct Case {
        const char* name;
        // Run inside the loop, just before the store opens, so each obstacle is in place by then.
        std::function<fs::path()> prepare;  // answers the store's path
    };
    const Case cases[] = {
        {"a folder stands at the path",
         [&] {
             fs::create_directories(dir / "folder" / "prefs.sqlite3");
             WriteBytes(dir / "folder" / "prefs.sqlite3" / "inside", "kept");
             return dir / "folder" / "prefs.sqlite3";
         }},
        {"the parent is a plain file",
         [&] {
             WriteBytes(dir / "plain", "kept");
             return dir / "plain" / "prefs.sqlite3";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.prepare();
        LogCapture log;
        PrefsStore store(path);
        EXPECT_FALSE(store.persistent());
        EXPECT_FALSE(store.notSavedReason().empty()) << "the player is told";
        EXPECT_EQ(log.Count(spdlog::level::err), 1);
        EXPECT_EQ(log.Count(spdlog::level::err, path.string()), 1);
        store.SetInt("k", 1);
        EXPECT_EQ(store.GetInt("k"), 1);
    }
    EXPECT_EQ(ReadBytes(dir / "folder" / "prefs.sqlite3" / "inside"), "kept");
    EXPECT_EQ(ReadBytes(dir / "plain"), "kept");
    // The folder was neither renamed nor treated as a damaged database.
    EXPECT_TRUE(MovedAside(dir / "folder" / "prefs.sqlite3").empty());
}

TEST_F(PrefsStoreFile, WrongTypedKeyAnswersTheDefaultOnceReportedAndKeepsTheValue) {
    struct Case {
        Value stored;
        // Get passes defaults of -12345, -12345.f and "(default)", so a refused read compares
        // equal to this value. In the last case the stored 4 comes back as 4.f instead, with no
        // warning.
        Value read;  // the type to read as; its value is the expected answer
        bool reported;
    };
    const Case cases[] = {
        {std::string("twelve"), -12345, true},
        {std::string("twelve"), -12345.f, true},
        {std::string("12"), -12345, true},  // digits in text are still text
        {1.5f, -12345, true},               // reading a float as an int would drop the fraction
        {1.5f, std::string("(default)"), true},
        {4, std::string("(default)"), true},
        {4, 4.f, false},  // an integer widens to a float
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string key = "key" + std::to_string(i);
        SCOPED_TRACE(key);
        // Every case opens the same file again under a key of its own, so warnings already given
        // for other keys cannot hide this one.
        PrefsStore store(file);
        Set(store, key, c.stored);
        LogCapture log;
        EXPECT_EQ(Get(store, key, c.read), c.read);
        // The second read gives the same answer but must add no second warning.
        EXPECT_EQ(Get(store, key, c.read), c.read);
        EXPECT_EQ(log.Count(spdlog::level::warn, key), c.reported ? 1 : 0)
            << "reported once per key and type, however often it is read";
        EXPECT_EQ(Get(store, key, c.stored), c.stored) << "the stored value is left as it is";
    }
}

TEST_F(PrefsStoreFile, ValuesOtherToolsWroteAreReadWithoutSurprises) {
    { PrefsStore store(file); }
    // Written through SQL because the store's own setters cannot produce these values.
    RawExec(file,
            "INSERT INTO prefs VALUES('big', 1099511627776);"  // 2^40: beyond an int
            "INSERT INTO prefs VALUES('blob', x'00ff');");
    LogCapture log;
    PrefsStore store(file);
    // The low 32 bits of 2^40 are all zero, so a plain cast would answer 0 instead of the default
    // 7.
    EXPECT_EQ(store.GetInt("big", 7), 7) << "no silent truncation";
    // A power of two fits a float exactly, so no tolerance is needed and the read counts as valid.
    // That is why "big" is warned about once, for the int read.
    EXPECT_EQ(store.GetFloat("big"), 1099511627776.f);
    EXPECT_EQ(store.GetInt("blob", 7), 7);
    EXPECT_EQ(store.GetString("blob", "d"), "d");
    EXPECT_EQ(log.Count(spdlog::level::warn, "big"), 1);
    // One warning for the int read and one for the string read, as reports are kept per key and
    // type.
    EXPECT_EQ(log.Count(spdlog::level::warn, "blob"), 2);
}

TEST_F(PrefsStoreFile, KeysAreDataNeverSql) {
    // Quotes and SQL fragments, the LIKE wildcards, the empty key, and "a" beside "a" with an
    // inner nul. If keys were cut at the nul, the last two would share a row and one value would
    // be lost.
    const std::string keys[] = {
        "'; DROP TABLE prefs; --", "it's",   "\"quoted\"",   "%", "_", "", "a",
        std::string("a\0b", 3),    "ключ ✓", "x' OR '1'='1",
    };
    {
        PrefsStore store(file);
        for (const std::string& key : keys) store.SetString(key, "value of " + key);
        store.DeleteKey("%");  // no wildcard: only that key goes
    }
    PrefsStore store(file);
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        if (key == "%") {
            EXPECT_FALSE(store.HasKey(key));
            continue;
        }
        EXPECT_EQ(store.GetString(key), "value of " + key);
    }
    // Ten keys were written and one deleted, so nine must remain; this also shows that no
    // statement hidden in a key was run.
    EXPECT_EQ(RawQuery(file, "SELECT count(*) FROM prefs"), std::to_string(std::size(keys) - 1));
}

TEST_F(PrefsStoreFile, NanIsRefusedAndThePreviousValueKept) {
    PrefsStore store(file);
    store.SetFloat("VOLUME", 0.5f);
    LogCapture log;
    // SQLite turns a NaN into NULL when it is bound, so storing it would lose the number already
    // there.
    store.SetFloat("VOLUME", std::nanf(""));
    EXPECT_EQ(store.GetFloat("VOLUME"), 0.5f);
    EXPECT_EQ(log.Count(spdlog::level::warn, "VOLUME"), 1);
    // A refused value is a warning; errors are kept for a store that can no longer save.
    EXPECT_EQ(log.Count(spdlog::level::err), 0);
}

TEST_F(PrefsStoreFile, AWriteAnotherWriterRefusesStopsSavingOnceAndTheRunGoesOnInMemory) {
    PrefsStore store(file);
    store.SetInt("LEVEL1", 1);
    store.SetString("MONSTERS1", "[3,-1]");
    ASSERT_EQ(store.notSavedReason(), "");
    // Another connection holding the write lock past the busy timeout.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without changing anything, and holds it until
    // the rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    // This write waits for the busy timeout and then fails. From here the store works on a copy in
    // memory.
    store.SetInt("LEVEL1", 2);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.notSavedReason(), "another program is writing to the store");
    ASSERT_EQ(log.Count(spdlog::level::err), 1);
    EXPECT_EQ(log.Count(spdlog::level::err, "progress is not being saved"), 1) << log.text(0);
    EXPECT_EQ(log.Count(spdlog::level::err, "stays in its log"), 0);

    // The run goes on with what the store held and what it wrote since, in memory.
    EXPECT_EQ(store.GetInt("LEVEL1"), 2);
    // This key was not touched since the failure, so it shows that the stored values were carried
    // over too.
    EXPECT_EQ(store.GetString("MONSTERS1"), "[3,-1]");
    // The lock is gone from here on, so the writes below could reach the file if the store tried
    // again. The raw queries at the end show that it does not.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once stopped, saving stays stopped: no write waits on the file or reaches it again.
    store.SetInt("LEVEL1", 3);
    store.DeleteKey("MONSTERS1");
    store.Save();
    EXPECT_EQ(store.GetInt("LEVEL1"), 3);
    EXPECT_FALSE(store.HasKey("MONSTERS1"));
    EXPECT_EQ(log.Count(spdlog::level::err), 1) << "said once";
    EXPECT_EQ(RawQuery(file, "SELECT value FROM prefs WHERE key='LEVEL1'"), "1");
    EXPECT_EQ(RawQuery(file, "SELECT value FROM prefs WHERE key='MONSTERS1'"), "[3,-1]");
}

// A file system of its own, filled up after the store was closed cleanly (the disk a player's
// progress sits on, full). Skipped where a file system cannot be mounted.
TEST_F(PrefsStoreFile, AStoreOnAFullDiskIsPlayedAsItStandsWithoutSaving) {
    const fs::path disk = dir / "disk";
    fs::create_directories(disk);
    // Mounting needs privileges that many test environments lack. One megabyte is enough for the
    // store and quick to fill.
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    // Unmounts however the test ends, a failed ASSERT included. It is declared before the stores,
    // so they are destroyed first, and MNT_DETACH detaches the mount even if something still uses
    // it.
    struct Unmount {
        fs::path at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    const fs::path store = disk / "prefs.sqlite3";
    {
        PrefsStore before(store);
        before.SetInt("LEVEL1", 5);
        before.SetString("MONSTERS1", "[3,-1]");
    }
    // Without a log left over, the next opening needs room for new side files, and the full disk
    // has none.
    ASSERT_FALSE(fs::exists(store.string() + "-wal")) << "closed cleanly";
    {
        std::ofstream fill(disk / "fill", std::ios::binary);
        const std::string block(4096, '\0');
        // Flushing after each block brings a failed write to light at once, which is what ends the
        // loop.
        while (fill.write(block.data(), block.size()) && fill.flush()) {
        }
    }

    LogCapture log;
    PrefsStore full(store);
    EXPECT_FALSE(full.persistent());
    EXPECT_EQ(full.notSavedReason(), "the disk is full");
    EXPECT_EQ(full.GetInt("LEVEL1"), 5) << "the stored progress, not a new game";
    EXPECT_EQ(full.GetString("MONSTERS1"), "[3,-1]");
    full.SetInt("LEVEL1", 6);
    EXPECT_EQ(full.GetInt("LEVEL1"), 6) << "the run goes on in memory";
    EXPECT_TRUE(MovedAside(store).empty());
    // A full disk must not be mistaken for an unusable file, which would cost the player the
    // stored progress.
    EXPECT_EQ(log.Count(spdlog::level::err, "cannot be used"), 0) << log.text(0);
}

TEST_F(PrefsStoreFile, AStoreAnotherWriterHoldsAtOpenIsPlayedAsItStandsWithoutSaving) {
    { PrefsStore(file).SetInt("LEVEL1", 6); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    PrefsStore store(file);
    // Released only after the constructor has returned, so the store met the lock while opening.
    // It stays in memory although the file is free again.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.notSavedReason(), "another program is writing to the store");
    EXPECT_EQ(store.GetInt("LEVEL1"), 6);
    store.SetInt("LEVEL1", 7);
    EXPECT_EQ(store.GetInt("LEVEL1"), 7);
    EXPECT_EQ(log.Count(spdlog::level::err), 1);
    // The file keeps the value from before; the 7 lives in memory only.
    EXPECT_EQ(RawQuery(file, "SELECT value FROM prefs WHERE key='LEVEL1'"), "6");
}

// Writes a store as an earlier run left it, then makes the file or its folder read-only.
struct ReadOnlyCase {
    // Also becomes part of the generated test name, so it has to consist of characters GoogleTest
    // accepts there.
    const char* name;
    fs::perms folder, file;
    const char* reason;
    // Found by GoogleTest through the argument's type; failures then print the case name and not
    // the raw bytes of the struct.
    friend void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }
};

class PrefsStoreReadOnly : public PrefsStoreFile,
                           public ::testing::WithParamInterface<ReadOnlyCase> {
protected:
    // Runs after a failed ASSERT as well. Errors go into ec, so a missing file does not throw
    // during cleanup.
    void TearDown() override {
        // Let the scratch folder be removed.
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(file, fs::perms::owner_all, fs::perm_options::add, ec);
    }
};

TEST_P(PrefsStoreReadOnly, PlaysWithTheStoredProgressSaysWhyAndWritesNothing) {
    {
        PrefsStore store(file);
        store.SetInt("LEVEL1", 7);
        store.SetString("MONSTERS1", "[4,-1,-1,-1,-1]");
    }
    const std::string before = ReadBytes(file);
    // The permissions change only after the store is closed and its bytes are read, so the
    // comparison at the end has an undisturbed starting point.
    fs::permissions(file, GetParam().file);
    fs::permissions(dir, GetParam().folder);

    std::string why;
    // Root ignores permission bits, so the store is opened without those rights. Everything
    // observed is joined into one string, which is all that the callback hands back.
    const auto seen = test_support::RunWithoutRoot(
        [&] {
            LogCapture log;
            PrefsStore store(file);
            std::string out =
                fmt::format("{}|{}|{}|{}|", store.persistent(), store.notSavedReason(),
                            store.GetInt("LEVEL1"), store.GetString("MONSTERS1"));
            store.SetInt("LEVEL1", 8);  // the run goes on in memory
            store.Save();
            out += fmt::format("{}|{}|{}", store.GetInt("LEVEL1"), log.Count(spdlog::level::err),
                               log.Count(spdlog::level::err, file.string()));
            return out;
        },
        &why);
    ASSERT_TRUE(seen) << why;
    // In order: not persistent, the reason, the stored level and monsters, the level after the
    // write in memory, then one error in all and one that names the file.
    EXPECT_EQ(*seen, fmt::format("false|{}|7|[4,-1,-1,-1,-1]|8|1|1", GetParam().reason));

    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(ReadBytes(file), before) << "the file is left as it was";
    EXPECT_TRUE(MovedAside(file).empty());
    // Reading a logged database may leave its side files; its log holds nothing new.
    std::error_code ec;
    // An absent log counts as empty; one that exists must have no bytes in it.
    EXPECT_EQ(fs::exists(file.string() + "-wal") ? fs::file_size(file.string() + "-wal", ec) : 0u,
              0u);
}

using fs::perms;
// Each case withholds write permission from just one of the two. A writable file in a read-only
// folder still cannot be saved to, because write-ahead logging needs to create its side files next
// to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsStoreReadOnly,
    ::testing::Values(ReadOnlyCase{"read_only_file", perms::all,
                                   perms::owner_read | perms::group_read | perms::others_read,
                                   "the progress file cannot be written"},
                      ReadOnlyCase{"read_only_folder",
                                   perms::owner_read | perms::owner_exec | perms::group_read |
                                       perms::group_exec | perms::others_read | perms::others_exec,
                                   perms::all, "the data folder cannot be written"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreFile, AValueCopiedAsideKeepsItsStorageClassAndTheFirstCopyStays) {
    PrefsStore store(file);
    store.SetString("LEVEL1", "3");
    // Stored from outside, because the setters cannot write a blob or an integer beyond int; the
    // copy must cope with both.
    RawExec(file, "INSERT INTO prefs VALUES('blob', x'00ff'), ('big', 1099511627776)");
    EXPECT_TRUE(store.CopyValue("LEVEL1", "LEVEL1.damaged"));
    // Changes the original after the copy, so the refused second copy can be told from one that
    // overwrote: the copy must still hold 3.
    store.SetString("LEVEL1", "4");
    EXPECT_FALSE(store.CopyValue("LEVEL1", "LEVEL1.damaged")) << "the first copy is kept";
    EXPECT_FALSE(store.CopyValue("absent", "absent.damaged"));
    // A failed copy must not leave an empty row under the new name.
    EXPECT_FALSE(store.HasKey("absent.damaged"));
    EXPECT_TRUE(store.CopyValue("blob", "blob.damaged"));
    EXPECT_EQ(
        RawQuery(file,
                 "SELECT typeof(value) || ':' || hex(value) FROM prefs WHERE key='blob.damaged'"),
        "blob:00FF");
    EXPECT_EQ(
        RawQuery(file,
                 "SELECT typeof(value) || ':' || value FROM prefs WHERE key='LEVEL1.damaged'"),
        "text:3");

    using T = PrefsStore::ValueType;
    store.SetInt("int", 1);
    store.SetFloat("float", 1.5f);
    struct Case {
        const char* key;
        // Whether a value is there that the given type cannot represent. An absent key holds
        // nothing, so it answers false for each type. An integer counts as a float too, so "int"
        // differs only from string, while "big" exceeds an int but still passes as a float.
        bool otherThanInt, otherThanFloat, otherThanString;
    };
    const Case cases[] = {
        {"absent", false, false, false}, {"int", false, false, true}, {"float", true, false, true},
        {"LEVEL1", true, true, false},   {"blob", true, true, true},  {"big", true, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.HoldsOtherThan(c.key, T::INT), c.otherThanInt) << c.key;
        EXPECT_EQ(store.HoldsOtherThan(c.key, T::FLOAT), c.otherThanFloat) << c.key;
        EXPECT_EQ(store.HoldsOtherThan(c.key, T::STRING), c.otherThanString) << c.key;
    }
}

TEST(PrefsStoreInMemory, WorksAndIsNotPersistent) {
    auto store = PrefsStore::InMemory();
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(store->path().empty());
    store->SetInt("a", 1);
    store->SetString("a", "one");
    // With no file behind the store, Save has nothing to do and must leave the values alone.
    store->Save();
    EXPECT_EQ(store->GetString("a"), "one");
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("a"));
}

// The game reads some integers every frame; they come from memory until anything is written
// through the store's connection, whatever writes it.
TEST(PrefsStoreInMemory, AnIntegerIsReadFromTheDatabaseOnceUntilSomethingIsWritten) {
    auto store = PrefsStore::InMemory();
    store->SetInt("LEVEL1", 3);
    store->SetString("NAME", "x");
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* key;
        int expected;
        // A running total, not a count for the single step: a step that repeats the previous
        // number was answered from memory.
        uint64_t reads;  // database reads since the start
    };
    // Taken after the first writes, so any reads they caused are not counted.
    const uint64_t start = store->databaseReads();
    const Step steps[] = {
        {"first read", [] {}, "LEVEL1", 3, 1},
        {"again", [] {}, "LEVEL1", 3, 1},
        {"an absent key", [] {}, "NONE", -1, 2},
        {"absent again", [] {}, "NONE", -1, 2},
        {"written", [&] { store->SetInt("LEVEL1", 4); }, "LEVEL1", 4, 3},
        {"another key written", [&] { store->SetString("NAME", "y"); }, "LEVEL1", 4, 4},
        {"written by another program on the connection",
         [&] {
             // Goes around the store's own setters but through its connection, so the remembered 4
             // has to be dropped even though the store was not told of the change.
             ASSERT_EQ(sqlite3_exec(store->connection(),
                                    "UPDATE prefs SET value = 7 WHERE key = 'LEVEL1'", nullptr,
                                    nullptr, nullptr),
                       SQLITE_OK);
         },
         "LEVEL1", 7, 5},
        {"deleted", [&] { store->DeleteKey("LEVEL1"); }, "LEVEL1", -1, 6},
        {"copied in",
         [&] {
             store->SetInt("OTHER", 9);
             // Two writes and still one more read: they only discard what was remembered, and the
             // following GetInt fetches it once.
             store->CopyValue("OTHER", "LEVEL1");
         },
         "LEVEL1", 9, 7},
        {"everything deleted", [&] { store->DeleteAll(); }, "LEVEL1", -1, 8},
        {"a string is no integer", [&] { store->SetString("LEVEL1", "z"); }, "LEVEL1", -1, 9},
        {"and is not kept as one", [] {}, "LEVEL1", -1, 10},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The change runs before the read, so the expected count includes the read it forces. An
        // absent key is remembered and stays at 2, but a string under the key is looked up each
        // time, going from 9 to 10.
        s.change();
        EXPECT_EQ(store->GetInt(s.key, -1), s.expected);
        EXPECT_EQ(store->databaseReads() - start, s.reads);
    }
}

}  // namespace
