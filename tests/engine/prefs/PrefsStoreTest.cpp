// The preferences store: what is written survives a killed process, damage loses nothing, and
// keys are data, never SQL.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/prefs/PrefsStore.h"

using engine::PrefsStore;

namespace {

class Store : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("cubetamer-prefs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        file = dir / "prefs.sqlite3";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::filesystem::path> MovedAside() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.sqlite3.damaged-", 0) == 0)
                out.push_back(e.path());
        return out;
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir, file;
};

TEST_F(Store, ValueWrittenByAKilledProcessIsThereOnReopen) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PrefsStore store(file);
        store.SetInt("LEVEL1", 12);
        store.SetString("MONSTERS1", "[12,-1,-1,-1,-1]");
        raise(SIGKILL);  // no destructor, no checkpoint
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    PrefsStore reopened(file);
    EXPECT_TRUE(reopened.persistent());
    EXPECT_EQ(reopened.GetInt("LEVEL1"), 12);
    EXPECT_EQ(reopened.GetString("MONSTERS1"), "[12,-1,-1,-1,-1]");
    EXPECT_TRUE(MovedAside().empty());
}

TEST_F(Store, EachTypeRoundTripsAcrossReopenAndASetReplacesTheType) {
    {
        PrefsStore store(file);
        store.SetInt("i", -7);
        store.SetFloat("f", 0.25f);
        store.SetString("s", "héllo\nworld");
        store.SetString("empty", "");
        store.SetInt("changes", 1);
        store.SetString("changes", "now text");
    }
    PrefsStore store(file);
    EXPECT_EQ(store.GetInt("i"), -7);
    EXPECT_FLOAT_EQ(store.GetFloat("f"), 0.25f);
    EXPECT_EQ(store.GetString("s"), "héllo\nworld");
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetString("changes"), "now text");
    EXPECT_EQ(store.GetInt("changes", 5), 5);
    EXPECT_EQ(store.GetInt("absent", 3), 3);

    store.DeleteKey("i");
    EXPECT_FALSE(store.HasKey("i"));
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("s"));
    EXPECT_FALSE(store.HasKey("f"));
}

TEST_F(Store, WrongTypeAnswersTheDefaultAndKeepsTheValue) {
    PrefsStore store(file);
    store.SetString("LEVEL1", "twelve");
    store.SetFloat("ratio", 1.5f);
    store.SetInt("count", 4);
    struct Case {
        const char* key;
        const char* read;
        std::string expected;
    };
    const Case cases[] = {
        {"LEVEL1", "int", "99"},  // text is not an integer
        {"ratio", "int", "99"},   // a float is not an integer either
        {"LEVEL1", "float", "99"}, {"count", "string", "dflt"},
        {"count", "float", "4"},  // an integer widens to a float
    };
    for (const Case& c : cases) {
        std::string got;
        if (std::string(c.read) == "int") got = std::to_string(store.GetInt(c.key, 99));
        if (std::string(c.read) == "float") {
            std::ostringstream s;
            s << store.GetFloat(c.key, 99.f);
            got = s.str();
        }
        if (std::string(c.read) == "string") got = store.GetString(c.key, "dflt");
        EXPECT_EQ(got, c.expected) << c.key << " read as " << c.read;
    }
    EXPECT_EQ(store.GetString("LEVEL1"), "twelve");
    EXPECT_FLOAT_EQ(store.GetFloat("ratio"), 1.5f);
}

TEST_F(Store, DamagedFileIsMovedAsideUntouchedAndAFreshStoreWorks) {
    const std::string garbage = "this is not a database, it is a letter to the future\n";
    std::ofstream(file, std::ios::binary) << garbage;
    {
        PrefsStore store(file);
        EXPECT_TRUE(store.persistent());
        store.SetInt("LEVEL1", 2);
    }
    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Read(aside[0]), garbage) << "the player's file is kept byte for byte";
    PrefsStore again(file);
    EXPECT_EQ(again.GetInt("LEVEL1"), 2);
}

TEST_F(Store, AnotherProgramsDatabaseIsNotTakenOver) {
    {
        // A SQLite file written by something else, with its own application id.
        PrefsStore store(file);
    }
    {
        std::string bytes = Read(file);
        ASSERT_GT(bytes.size(), 72u);
        bytes[68] = 0x11;  // application id lives at offset 68 of the header
        std::ofstream(file, std::ios::binary) << bytes;
    }
    PrefsStore store(file);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(MovedAside().size(), 1u);
}

TEST_F(Store, KeysAndValuesAreDataNotSql) {
    PrefsStore store(file);
    const std::string nasty = "'; DROP TABLE prefs; --";
    store.SetString(nasty, nasty);
    store.SetInt("x\"y", 1);
    store.SetInt("LEVEL1", 5);
    EXPECT_EQ(store.GetString(nasty), nasty);
    EXPECT_EQ(store.GetInt("x\"y"), 1);
    EXPECT_EQ(store.GetInt("LEVEL1"), 5);
}

TEST_F(Store, UnusableFolderFallsBackToMemoryAndPlayGoesOn) {
    // The store's folder would have to live below a plain file: nothing can be created there.
    std::ofstream(dir / "plain") << "a file, not a folder";
    PrefsStore store(dir / "plain" / "prefs.sqlite3");
    EXPECT_FALSE(store.persistent());
    store.SetInt("k", 1);
    EXPECT_EQ(store.GetInt("k"), 1);
    EXPECT_EQ(Read(dir / "plain"), "a file, not a folder");
}

}  // namespace
