// The player's data folder as the real binary meets it: damaged values play on and are kept,
// one game per folder, and a store that cannot be written is played with as it stands.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/ScriptedPlay.h"
#include "tests/support/WithoutRoot.h"

namespace {

namespace fs = std::filesystem;
using e2e::Play;
using e2e::RunScript;

// Two steps with nothing on them but their standing points: Play leads to a win in 5 s.
constexpr const char* EMPTY_STEPS = R"({"components": [{"type": "Map"}], "children": [
  {"name": "Steps", "components": [{"type": "Steps"}], "children": [
    {"name": "Step0", "components": [{"type": "Step", "jumpDuration": 1}], "children": [{"name": "Stand"}]},
    {"name": "Step1", "position": [0, 1, 20], "components": [{"type": "Step", "jumpDuration": 1}],
     "children": [{"name": "Stand"}]}]}]})";

// Counts matches that may overlap, since each search resumes one character past the last hit: "aa"
// in "aaa" gives 2. The tests use it to check that a warning was printed exactly once, which a
// plain find could not tell from a repeated one.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// "<storage class>:<value>" of a key in the store file, or "absent", read as another tool would.
std::string Raw(const fs::path& data, const std::string& key) {
    sqlite3* db = nullptr;
    // This text stays when the file cannot be opened or the query cannot be prepared, so a failed
    // comparison tells those cases from a key that is "absent".
    std::string out = "(unreadable)";
    const std::string file = (data / "prefs.sqlite3").string();
    // A read-only open does not create a missing file, so a store that was not written shows up as
    // unreadable instead of as an empty database.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // typeof tells a number from the same digits kept as text: the integer 2 gives
        // "integer:2", the string 3 gives "text:3".
        if (sqlite3_prepare_v2(db, "SELECT typeof(value) || ':' || value FROM prefs WHERE key = ?1",
                               -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            const int rc = sqlite3_step(s);
            // The text belongs to the statement and dies with it, so it is copied into `out`
            // before the finalize below. Any step result other than a row ends up as "absent".
            out = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                                   : "absent";
        }
        // Has to come before the close, which refuses while a statement is still open. After a
        // failed prepare `s` is null, and finalizing null does nothing.
        sqlite3_finalize(s);
    }
    // SQLite hands out a handle even when the open fails, so the close stands outside the success
    // branch.
    sqlite3_close(db);
    return out;
}

// A run of the binary that goes on while the test does something else.
struct Child {
    pid_t pid = -1;
    // Holds the script and the captured output of the run. Finish reads from it but leaves it in
    // place, so the test removes it afterwards.
    fs::path dir;
    // Blocks without a time limit until the process ends, then reads what it printed. It also
    // reaps the process, so it is called once per child, and a child that was stopped must be
    // continued first.
    e2e::Result Finish() {
        int status = 0;
        waitpid(pid, &status, 0);
        e2e::Result r;
        // Follows the shell's convention for a process killed by a signal: SIGKILL, number 9,
        // becomes 137. A test that expects 0 therefore also fails on a crash.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = e2e::Slurp(dir / "out");
        r.err = e2e::Slurp(dir / "err");
        return r;
    }
};

// `fileSizeLimit`: bytes any file of the run may grow to (0: no limit), as `ulimit -f` sets.
Child Start(const std::string& script, const fs::path& data, std::vector<std::string> extra = {},
            bool withoutRoot = false, rlim_t fileSizeLimit = 0) {
    Child c;
    c.dir = e2e::TempDir("child");
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the child can read it.
    std::ofstream(c.dir / "play.txt") << script;
    std::vector<std::string> args{
        CUBETAMER_BINARY, "--headless",  "--script",    (c.dir / "play.txt").string(),
        "--data-dir",     data.string(), "--log-level", "warn"};
    // Extra arguments go after the standard ones. They are all put together before the fork, and
    // the child works on its own copy of them.
    args.insert(args.end(), extra.begin(), extra.end());
    c.pid = fork();
    if (c.pid == 0) {
        // The pointers lead into the strings of `args`, which must stay unchanged until execv. The
        // null at the end is how execv finds the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Output goes to files instead of pipes, so the child cannot block on a full pipe while
        // the test is busy elsewhere. The files are opened before root is given up and thus with
        // the test's own rights.
        if (!freopen((c.dir / "out").c_str(), "w", stdout) ||
            !freopen((c.dir / "err").c_str(), "w", stderr))
            _exit(127);
        // Each step of the setup has its own exit code, so a test can tell a failed setup from a
        // failed game: 126 for root not given up, 125 for the limit, 127 for the output files or
        // the exec.
        if (withoutRoot && !test_support::DropRoot()) _exit(126);
        if (fileSizeLimit > 0) {
            // Soft and hard limit are the same, so the run cannot raise it again without
            // privileges. The limit survives execv and also covers the output files opened above.
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        }
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and stream buffers copied
        // from the test process, which must not run or be flushed a second time here.
        _exit(127);
    }
    // The parent comes here at once, while the child may still be starting. A test that needs the
    // game to be up has to wait for a sign of it, as LockTaken does.
    return c;
}

// Turns the output of a finished Child into the same Play that RunScript returns. Any line that is
// not empty must be JSON: the parser throws on other text, which fails the test.
Play Dumps(const e2e::Result& r) {
    Play p{r, {}};
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) p.dumps.push_back(nlohmann::json::parse(line));
    return p;
}

// Three runs share one folder per value: the first stores it, the second only looks, the third
// plays to a win. Being separate processes, they can pass the value on only through the store.
TEST(StoredProgress, ALevelBelowOneIsPlayedAsTheFirstUntilAWinWritesTheNext) {
    const auto content = e2e::ContentWith({{"Resources/Maps/Map0.json", EMPTY_STEPS}});
    // 0 is the nearest value below the first level and -2147483647 lies next to the smallest int,
    // where arithmetic on the stored value could overflow.
    for (const int stored : {0, -1, -5, -2147483647}) {
        SCOPED_TRACE(stored);
        const auto data = e2e::TempDir("data");
        ASSERT_EQ(RunScript("set-pref LEVEL1 int " + std::to_string(stored) + "\nquit\n", data)
                      .result.exitCode,
                  0);
        const Play looked = RunScript("dump\n", data);
        ASSERT_EQ(looked.result.exitCode, 0) << looked.result.err;
        EXPECT_EQ(Raw(data, "LEVEL1"), "integer:" + std::to_string(stored))
            << "looking writes nothing";

        // The three dumps show the home screen, the win and the map after it. The replaced Map0
        // makes the win certain within the 5 s wait.
        const Play p = RunScript("dump\ntap bPlay\nwait 5\ndump\ntap bNext\nwait 0.1\ndump\n", data,
                                 {"--assets", content.string()});
        ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
        ASSERT_EQ(p.dumps.size(), 3u) << p.result.out;
        EXPECT_EQ(p.dumps[0]["state"], "Home");
        EXPECT_EQ(p.dumps[0]["level"], 1);
        EXPECT_EQ(p.dumps[0]["map"], "Maps/Map0");
        EXPECT_EQ(p.dumps[1]["state"], "Win");
        EXPECT_EQ(p.dumps[1]["level"], 2);
        EXPECT_EQ(p.dumps[2]["map"], "Maps/Map1");
        // The level is used at the start, in play and at the win, yet the warning may come once
        // per run.
        EXPECT_EQ(Count(p.result.err, "below the first level"), 1u) << p.result.err;
        // The win counts from the level played, not from the stored one: after -5 the store holds
        // 2, not -4.
        EXPECT_EQ(Raw(data, "LEVEL1"), "integer:2");
        fs::remove_all(data);
    }
    fs::remove_all(content);
}

// The last level there is would be a trade level, and a trade that is skipped (nothing to
// trade) goes on to a next level that cannot come: it is played as a regular level.
TEST(StoredProgress, TheLastLevelThereIsIsARegularLevelWithAnyTeam) {
    // One team is empty and one holds a monster, so the result cannot depend on whether there is
    // something to trade.
    for (const std::string team : {"[-1,-1,-1,-1,-1]", "[3,-1,-1,-1,-1]"}) {
        SCOPED_TRACE(team);
        const e2e::StoredGame stored(2147483647, team, "4");
        const Play p = stored.Run("dump\ntap bPlay\nwait 1\ndump\n");
        ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
        ASSERT_EQ(p.dumps.size(), 2u) << p.result.out;
        // This is the largest int, so the level after it cannot be represented.
        EXPECT_EQ(p.dumps[0]["level"], 2147483647);
        EXPECT_EQ(p.dumps[0]["mapKind"], "Map") << p.dumps[0]["map"];
        EXPECT_EQ(p.dumps[1]["state"], "Playing");
    }
}

// A file-size limit turns the write that crosses it into a refused write: the run goes on with
// the stored progress and says it is not saving, instead of being killed.
TEST(StoredProgress, AFileSizeLimitStopsSavingInsteadOfKillingTheGame) {
    const auto data = e2e::TempDir("data");
    ASSERT_EQ(RunScript("set-pref LEVEL1 int 3\nquit\n", data).result.exitCode, 0);
    // One value of 64 KiB against a limit of 32 KiB: it cannot fit, however small the store is
    // before it.
    const std::string big(64 * 1024, 'x');
    // Only this child is limited. The run before it created the store without a limit, and the
    // later one reads it without a limit too.
    Child c = Start("set-pref NOTE string " + big + "\nwait 0.1\ndump\n", data, {}, false,
                    32 * 1024);
    const e2e::Result r = c.Finish();
    fs::remove_all(c.dir);
    // Crossing the limit raises SIGXFSZ, which kills a process by default. Finish would then
    // report 128 plus the signal's number instead of 0.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Play p = Dumps(r);
    ASSERT_EQ(p.dumps.size(), 1u) << r.out;
    EXPECT_EQ(p.dumps[0]["level"], 3) << "played with what the store held";
    EXPECT_FALSE(p.dumps[0]["saveWarning"].is_null()) << "the player is told";
    EXPECT_NE(r.err.find("progress is not being saved"), std::string::npos) << r.err;
    // A fresh process shows what is really on disk: the refused write must not have damaged the
    // level stored before it.
    const Play later = RunScript("dump\n", data);
    fs::remove_all(data);
    ASSERT_EQ(later.dumps.size(), 1u) << later.result.err;
    EXPECT_EQ(later.dumps[0]["level"], 3) << "nothing stored was lost";
}

// The text "3" is not taken for the number 3: play starts at the default level 1 and the win makes
// it 2. The old text moves to LEVEL1.damaged, so overwriting the key loses nothing.
TEST(StoredProgress, ALevelStoredAsTextIsKeptAsideBeforeTheWinWritesOverIt) {
    const auto content = e2e::ContentWith({{"Resources/Maps/Map0.json", EMPTY_STEPS}});
    const auto data = e2e::TempDir("data");
    ASSERT_EQ(RunScript("set-pref LEVEL1 string 3\nquit\n", data).result.exitCode, 0);
    const Play p =
        RunScript("dump\ntap bPlay\nwait 5\ndump\n", data, {"--assets", content.string()});
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 2u) << p.result.out;
    EXPECT_EQ(p.dumps[0]["level"], 1) << "the default";
    EXPECT_EQ(p.dumps[1]["state"], "Win");
    EXPECT_EQ(p.dumps[1]["level"], 2);
    EXPECT_EQ(Raw(data, "LEVEL1"), "integer:2");
    EXPECT_EQ(Raw(data, "LEVEL1.damaged"), "text:3");
    // One mention for the whole run, although the value is both read and replaced in it.
    EXPECT_EQ(Count(p.result.err, "LEVEL1.damaged"), 1u) << p.result.err;
    fs::remove_all(data);
    fs::remove_all(content);
}

// 999 and -7 become -1, while 2 keeps its place in the fourth slot. Dropping the bad ids instead
// would shift the others to the left.
TEST(StoredProgress, TeamIdsTheGameDoesNotHaveAreEmptySlotsAndTheStoredTeamIsKept) {
    const auto data = e2e::TempDir("data");
    ASSERT_EQ(RunScript("set-pref MONSTERS1 string [999,-7,-1,2,-1]\nquit\n", data).result.exitCode,
              0);
    const Play p = RunScript("dump\n", data);
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 1u) << p.result.out;
    EXPECT_EQ(p.dumps[0]["team"], nlohmann::json::array({-1, -1, -1, 2, -1}));
    // The message lists the two unknown ids alone; -1 is the regular mark of an empty slot and is
    // not reported.
    EXPECT_EQ(Count(p.result.err, "(999, -7;"), 1u) << p.result.err;
    // The copy is there although this run did nothing but dump.
    EXPECT_EQ(Raw(data, "MONSTERS1.damaged"), "text:[999,-7,-1,2,-1]");
    fs::remove_all(data);
}

// Waits (a little) until some process holds the folder's lock.
bool LockTaken(const fs::path& data) {
    // 5000 tries with 2 ms between them make at least 10 s before giving up.
    for (int i = 0; i < 5000; ++i) {
        // Opened without O_CREAT, so the probe does not make the lock file itself. Until the game
        // has created it, the open fails and the loop tries again.
        const int fd = open((data / "cubetamer.lock").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // LOCK_NB makes the call fail at once instead of waiting when another process has the
            // lock. If the probe gets the lock, the close below releases it.
            const bool taken = flock(fd, LOCK_EX | LOCK_NB) != 0;
            close(fd);
            if (taken) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST(DataFolder, ASecondGameOnTheSameFolderExitsFourAndTheFirstKeepsItsProgress) {
    const auto data = e2e::TempDir("data");
    ASSERT_EQ(
        RunScript("set-pref LEVEL1 int 6\nset-pref MONSTERS1 string [2,-1,-1,-1,-1]\nquit\n", data)
            .result.exitCode,
        0);
    Child first = Start("wait 1\ndump\n", data);
    // Without this wait the second game could reach the folder first and take the lock itself.
    ASSERT_TRUE(LockTaken(data));
    // Held still while the second one starts, so the two surely meet.
    kill(first.pid, SIGSTOP);
    // The second script would store another level and another team, so a single write from it
    // would show in the checks on the first game's values below.
    const Play second =
        RunScript("set-pref LEVEL1 int 1\nset-pref MONSTERS1 string [-1]\ndump\n", data);
    // A stopped process does not end, so without this the Finish below would wait forever. While
    // stopped, the first game kept its lock.
    kill(first.pid, SIGCONT);
    EXPECT_EQ(second.result.exitCode, 4);
    EXPECT_EQ(Count(second.result.err, "another Cube Tamer is using " + data.string()), 1u)
        << second.result.err;
    EXPECT_TRUE(second.dumps.empty()) << "it did not play";

    const Play p = Dumps(first.Finish());
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 1u);
    EXPECT_EQ(p.dumps[0]["level"], 6);
    EXPECT_EQ(p.dumps[0]["team"], nlohmann::json::array({2, -1, -1, -1, -1}));
    EXPECT_EQ(Raw(data, "LEVEL1"), "integer:6");
    EXPECT_EQ(Raw(data, "MONSTERS1"), "text:[2,-1,-1,-1,-1]");
    // With the first gone, the folder is free again.
    EXPECT_EQ(RunScript("dump\n", data).result.exitCode, 0);
    fs::remove_all(first.dir);
    fs::remove_all(data);
}

// One way for a store to be unwritable: the modes given to the folder and to the file, and the
// reason the game must show for it.
struct Unwritable {
    const char* name;
    fs::perms folder, file;
    const char* warning;
    friend void PrintTo(const Unwritable& u, std::ostream* os) { *os << u.name; }
};

class UnwritableStore : public ::testing::TestWithParam<Unwritable> {};

// The first run writes a team with normal rights, the second plays without write access, and the
// third has its rights back and shows what was kept.
TEST_P(UnwritableStore, IsPlayedWithTheStoredProgressUnderABannerAndLeftAsItWas) {
    const auto data = e2e::TempDir("data");
    const auto content = e2e::ContentWith({{"Resources/Maps/Map0.json", EMPTY_STEPS}});
    ASSERT_EQ(RunScript("set-pref MONSTERS1 string [2,-1,-1,-1,-1]\nquit\n", data).result.exitCode,
              0);
    // Taken before the modes change, as the bytes that the read-only run must leave untouched.
    const std::string before = e2e::Slurp(data / "prefs.sqlite3");
    fs::permissions(data / "prefs.sqlite3", GetParam().file);
    fs::permissions(data, GetParam().folder);

    // As a player: root writes through any mode.
    Child c = Start("dump\ntap bPlay\nwait 5\ndump\ntap bNext\nwait 0.1\ndump\n", data,
                    {"--assets", content.string()}, true);
    const Play p = Dumps(c.Finish());
    // Restored before the first assertion that can leave the test, so a failure does not leave a
    // folder that cannot be removed. The later run needs the write access as well.
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(data / "prefs.sqlite3", fs::perms::owner_all, fs::perm_options::add);
    // 126 is the code Start uses when root could not be dropped. Checked first, it names the cause
    // where the next check would just show a wrong exit code.
    ASSERT_NE(p.result.exitCode, 126) << "root could not be given up";
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 3u) << p.result.out;
    const std::string message = std::string("Progress cannot be saved: ") + GetParam().warning;
    EXPECT_EQ(p.dumps[0]["team"], nlohmann::json::array({2, -1, -1, -1, -1}))
        << "not an empty team";
    EXPECT_EQ(p.dumps[0]["saveWarning"], message);
    // The run goes on: the win takes it to the next level, which is not saved.
    EXPECT_EQ(p.dumps[1]["state"], "Win");
    EXPECT_EQ(p.dumps[1]["level"], 2);
    EXPECT_EQ(p.dumps[2]["map"], "Maps/Map1");
    EXPECT_EQ(p.dumps[2]["saveWarning"], message);
    // The banner stays up in the first and last dump, but the log has the message once.
    EXPECT_EQ(Count(p.result.err, message), 1u) << p.result.err;
    EXPECT_EQ(e2e::Slurp(data / "prefs.sqlite3"), before) << "the store is left as it was";

    const Play later = RunScript("dump\n", data);
    ASSERT_EQ(later.result.exitCode, 0) << later.result.err;
    // The win to level 2 lived in memory alone, so the next run starts at level 1, with the stored
    // team and without a banner.
    EXPECT_EQ(later.dumps[0]["level"], 1);
    EXPECT_EQ(later.dumps[0]["team"], nlohmann::json::array({2, -1, -1, -1, -1}));
    EXPECT_TRUE(later.dumps[0]["saveWarning"].is_null());
    fs::remove_all(c.dir);
    fs::remove_all(data);
    fs::remove_all(content);
}

constexpr fs::perms READ_ONLY =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// A folder needs its execute bits for the files in it to be opened. Without them the store could
// not even be read, which would be another case than this one.
constexpr fs::perms READ_ONLY_FOLDER =
    READ_ONLY | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
// Each case restricts either the file or the folder and opens the other fully, so the expected
// warning has a single cause.
INSTANTIATE_TEST_SUITE_P(Cases, UnwritableStore,
                         ::testing::Values(Unwritable{"read_only_file", fs::perms::all, READ_ONLY,
                                                      "the progress file cannot be written"},
                                           Unwritable{"read_only_folder", READ_ONLY_FOLDER,
                                                      fs::perms::all,
                                                      "the data folder cannot be written"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolder, AStoreAnotherProgramHoldsIsPlayedUnderABannerAndNotWrittenTo) {
    const auto data = e2e::TempDir("data");
    ASSERT_EQ(RunScript("set-pref LEVEL1 int 3\nquit\n", data).result.exitCode, 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes SQLite's write lock right away, without a write of its own. It is held for
    // the whole of the RunScript below, so the game can read the store but not write to it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Play p = RunScript("dump\nset-pref LEVEL1 int 4\ndump\n", data);
    // Released before the assertions, so that one that ends the test early does not leave the
    // connection open.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 2u);
    EXPECT_EQ(p.dumps[0]["level"], 3);
    EXPECT_EQ(p.dumps[0]["saveWarning"],
              "Progress cannot be saved: another program is writing to the store");
    // The new level counts within the run, while the store still has 3 at the end.
    EXPECT_EQ(p.dumps[1]["level"], 4) << "the run goes on in memory";
    EXPECT_EQ(Count(p.result.err, "progress is not saved"), 1u) << p.result.err;
    EXPECT_EQ(Raw(data, "LEVEL1"), "integer:3");
    fs::remove_all(data);
}

}  // namespace
