// The stored player data: keys, encodings and defaults are the save format.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <climits>
#include <functional>

#include "tests/support/LogCapture.h"

#include "game/core/DataManager.h"
#include "tests/game/GameTestSupport.h"

using namespace game;

namespace {

// Each test plants raw entries in an in-memory prefs store, reads or changes them through a
// DataManager, and then checks both the value returned and what the store holds afterwards. The
// manager adds a trailing "1" to the names it is given, so the level lives under LEVEL1, while the
// tests write the full key themselves. A value that can't be used is expected to survive under the
// same key with ".damaged" added, and the first such copy wins over later ones. Log captures are
// opened just before the calls under test, so the counts cover those calls and not the set-up.
class StoredData : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so env must stay first: the two
    // below are built from its store and its scene. The scene owns the component, which makes data
    // a plain borrowed pointer.
    test_support::GameTestEnvironment env;
    engine::PrefsStore& store = *env.prefs;
    DataManager* data = env.scene->CreateGameObject("Data")->AddComponent<DataManager>();
};

TEST_F(StoredData, FreshInstallHasLevelOneAndFiveEmptySlotsWrittenBack) {
    EXPECT_EQ(data->GetLevel(), 1);
    // This has to come before GetMonsters, because reading an absent team writes the default one
    // to the store.
    EXPECT_FALSE(store.HasKey("MONSTERS1"));
    EXPECT_EQ(data->GetMonsters(), (std::vector<int>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(store.GetString("MONSTERS1"), "[-1,-1,-1,-1,-1]");
}

// The count goes up by one from what is stored, within 1 to INT_MAX: 41 becomes 42, INT_MAX stays
// as it is, and -7 is counted as zero and gives 1. A negative integer is still an integer, so it
// leaves no copy, unlike text or a fraction.
TEST_F(StoredData, ACountSaturatesAndAValueOfAnotherTypeIsKeptAsideBeforeItIsCounted) {
    struct Case {
        const char* name;
        std::function<void()> store;
        int expected;
        const char* keptAside;  // the .damaged entry, nullptr when none
    };
    // The lambdas below capture the key by reference, so it must be declared before them and
    // outlive the loop.
    const std::string key = "MV_PLAYER_GAME_COUNT";
    const Case cases[] = {
        {"absent", [] {}, 1, nullptr},
        {"a count", [&] { store.SetInt(key, 41); }, 42, nullptr},
        {"the top of the range", [&] { store.SetInt(key, INT_MAX); }, INT_MAX, nullptr},
        {"below zero", [&] { store.SetInt(key, -7); }, 1, nullptr},
        {"text", [&] { store.SetString(key, "many"); }, 1, "many"},
        {"a fraction", [&] { store.SetFloat(key, 2.5f); }, 1, "2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's .damaged entry too, which would otherwise hide whether this
        // case made its own.
        store.DeleteAll();
        c.store();
        test_support::LogCapture log;
        EXPECT_EQ(ADataManager::CountUp(store, key), c.expected);
        EXPECT_EQ(store.GetInt(key, -1), c.expected);
        if (c.keptAside) {
            // (a number kept aside keeps its type: read it as text or as a number)
            const std::string aside = key + ".damaged";
            // For "many" the text itself is returned; for 2.5 the entry isn't text, so GetString
            // falls back to the number formatted as "2.5".
            EXPECT_EQ(store.GetString(aside, fmt::format("{}", store.GetFloat(aside))), c.keptAside);
            EXPECT_EQ(log.Count(spdlog::level::err, "not a count"), 1);
        } else {
            EXPECT_FALSE(store.HasKey(key + ".damaged"));
            EXPECT_EQ(log.Count(spdlog::level::err), 0);
        }
    }
}

TEST_F(StoredData, ASwitchOrFlagOutOfItsRangeIsKeptAsideAndReadAsItsDefaultWarnedOnce) {
    struct Case {
        int stored;
        bool read;
        bool damaged;
    };
    // Only 0 and 1 are taken as flags. The others read as false, the default here, rather than as
    // true for being nonzero.
    for (const Case& c : {Case{1, true, false}, Case{0, false, false}, Case{2, false, true},
                          Case{-1, false, true}, Case{INT_MAX, false, true}}) {
        SCOPED_TRACE(c.stored);
        store.DeleteAll();
        // A new component for each case, so that a warning given in an earlier case can't keep
        // this one's quiet.
        DataManager* fresh = env.scene->CreateGameObject("Data")->AddComponent<DataManager>();
        store.SetInt("FIRSTCAPTURE1", c.stored);
        test_support::LogCapture log;
        EXPECT_EQ(fresh->IsFirstCaptureDone(), c.read);
        EXPECT_EQ(fresh->IsFirstCaptureDone(), c.read);  // read every frame: warned once
        EXPECT_EQ(log.Count(spdlog::level::warn, "outside 0 to 1"), c.damaged ? 1 : 0);
        EXPECT_EQ(store.HasKey("FIRSTCAPTURE1.damaged"), c.damaged);
        if (c.damaged) EXPECT_EQ(store.GetInt("FIRSTCAPTURE1.damaged"), c.stored);
        EXPECT_EQ(store.GetInt("FIRSTCAPTURE1"), c.stored) << "reading writes nothing over it";
    }
    store.DeleteAll();
    EXPECT_TRUE(data->GetBool("SOUNDEFFECT", true)) << "absent: the default";
}

TEST_F(StoredData, ATeamOfMoreSlotsThanATeamHoldsIsCutAndKeptAsItWasReportedOnce) {
    std::string stored = "[3";
    // The leading 3 plus MAX_TEAM_SLOTS + 499 empty slots make 500 more than fit: 1500 entries
    // against a limit of 1000. The 3 at the front shows that the cut drops the tail.
    for (int i = 1; i < DataManager::MAX_TEAM_SLOTS + 500; ++i) stored += ",-1";
    stored += "]";
    store.SetString("MONSTERS1", stored);
    test_support::LogCapture log;
    const std::vector<int> team = data->GetMonsters();
    EXPECT_EQ(team.size(), size_t(DataManager::MAX_TEAM_SLOTS));
    EXPECT_EQ(team.front(), 3);
    EXPECT_EQ(data->GetMonsters().size(), team.size());  // read again: said once
    EXPECT_EQ(log.Count(spdlog::level::err, "more than the 1000 a team holds"), 1);
    EXPECT_EQ(store.GetString("MONSTERS1.damaged"), stored) << "kept as it was";
    // This writes the shortened team over MONSTERS1, after which the full text exists only in the
    // copy.
    data->SetMonsters(team);
    EXPECT_EQ(store.GetString("MONSTERS1.damaged"), stored) << "a save keeps the copy";
}

TEST_F(StoredData, TeamArrayIsReadAsStored) {
    struct Case {
        const char* stored;
        std::vector<int> expected;
        const char* afterwards;
    };
    // Only the empty array is replaced by five empty slots. Teams of two or seven keep their
    // length, and the spaces in "[ 1 , 2 ]" survive because reading a usable team doesn't rewrite
    // it.
    const Case cases[] = {
        {"[]", {-1, -1, -1, -1, -1}, "[-1,-1,-1,-1,-1]"},
        {"[12,-1,-1,-1,-1,3,4]", {12, -1, -1, -1, -1, 3, 4}, "[12,-1,-1,-1,-1,3,4]"},
        {"[ 1 , 2 ]", {1, 2}, "[ 1 , 2 ]"},
    };
    for (const Case& c : cases) {
        store.SetString("MONSTERS1", c.stored);
        EXPECT_EQ(data->GetMonsters(), c.expected) << c.stored;
        EXPECT_EQ(store.GetString("MONSTERS1"), c.afterwards) << c.stored;
    }
}

TEST_F(StoredData, DamagedTeamTextIsKeptAsideAndTheDefaultTeamIsUsed) {
    // In turn: an element of the wrong type, an object instead of an array, text that isn't JSON,
    // a fraction, and a number too large for an int.
    for (const char* damaged : {"[1,\"x\"]", "{\"a\":1}", "not json", "[1.5,2]", "[99999999999]"}) {
        store.DeleteAll();
        store.SetString("MONSTERS1", damaged);
        store.SetInt("LEVEL1", 9);
        EXPECT_EQ(data->GetMonsters(), (std::vector<int>{-1, -1, -1, -1, -1})) << damaged;
        EXPECT_EQ(store.GetString("MONSTERS1.damaged"), damaged);
        EXPECT_EQ(data->GetLevel(), 9) << "nothing else is lost";
    }
    // There is no DeleteAll here on purpose: the copy left by the loop's last case must still be
    // there when a second damaged text is read.
    store.SetString("MONSTERS1", "garbage again");
    data->GetMonsters();
    EXPECT_EQ(store.GetString("MONSTERS1.damaged"), "[99999999999]") << "the first backup is kept";
}

TEST_F(StoredData, ValuesOfAnotherTypeAreKeptAsideBeforeTheFirstWriteOverThem) {
    struct Case {
        const char* name;
        std::function<void()> store;  // the damaged value, as another program left it
        std::function<void()> play;   // what the game reads and writes
        const char* key;
        const char* kept;        // typeof || ':' || value of <key>.damaged
        const char* afterwards;  // typeof || ':' || value of <key>
    };
    const Case cases[] = {
        {"level as text", [&] { store.SetString("LEVEL1", "3"); },
         [&] {
             EXPECT_EQ(data->GetLevel(), 1) << "the default";
             // The unreadable level counts as 1, so the next one written is 2, as an integer in
             // place of the text.
             data->NextLevel();
         },
         "LEVEL1", "text:3", "integer:2"},
        {"level as a float", [&] { store.SetFloat("LEVEL1", 4.5f); }, [&] { data->NextLevel(); },
         "LEVEL1", "real:4.5", "integer:2"},
        {"team as an integer", [&] { store.SetInt("MONSTERS1", 5); },
         [&] { EXPECT_EQ(data->GetMonsters(), std::vector<int>(5, -1)); }, "MONSTERS1", "integer:5",
         "text:[-1,-1,-1,-1,-1]"},
        {"pseudonym as an integer", [&] { store.SetInt("PSEUDO1", 12); },
         [&] { data->SetPseudo("Ash"); }, "PSEUDO1", "integer:12", "text:Ash"},
        {"a flag as text", [&] { store.SetString("FLAG1", "1"); },
         [&] { data->SetBool("FLAG", true); }, "FLAG1", "text:1", "integer:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteAll();
        c.store();
        test_support::LogCapture log;
        c.play();
        const std::string key = c.key;
        // Asks SQLite directly, since the typed getters can't show which type an entry was stored
        // with. A level of 4.5 comes back as "real:4.5", and a missing row as "absent".
        auto raw = [&](const std::string& k) {
            sqlite3_stmt* s = nullptr;
            std::string out = "absent";
            sqlite3_prepare_v2(store.connection(),
                               "SELECT typeof(value) || ':' || value FROM prefs WHERE key = ?1", -1,
                               &s, nullptr);
            sqlite3_bind_text(s, 1, k.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW)
                out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            // The column's text belongs to the statement, so it has to be copied into the string
            // before this call frees it.
            sqlite3_finalize(s);
            return out;
        };
        EXPECT_EQ(raw(key + ".damaged"), c.kept);
        EXPECT_EQ(raw(key), c.afterwards);
        EXPECT_EQ(log.Count(spdlog::level::err, key + ".damaged"), 1);
    }
    // A value of the right type is written over without a copy; the first copy is never replaced.
    store.DeleteAll();
    data->NextLevel();
    data->NextLevel();
    EXPECT_FALSE(store.HasKey("LEVEL1.damaged"));
    store.SetString("LEVEL1", "first");
    data->NextLevel();
    // NextLevel has just replaced "first" with an integer, so this plants a second damaged value
    // while the first copy exists.
    store.SetString("LEVEL1", "second");
    data->NextLevel();
    EXPECT_EQ(store.GetString("LEVEL1.damaged"), "first");
}

TEST_F(StoredData, IdsTheCatalogueDoesNotHaveBecomeEmptySlotsAndTheStoredTeamIsKept) {
    struct Case {
        const char* stored;
        std::vector<int> expected;
        bool damaged;
    };
    const Case cases[] = {
        {"[999,-7,-1,-1,-1]", {-1, -1, -1, -1, -1}, true},
        {"[2,3,-1,0,-2147483648]", {2, -1, -1, 0, -1}, true},
        {"[2,-1,0,1]", {2, -1, 0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store.DeleteAll();
        store.SetString("MONSTERS1", c.stored);
        test_support::LogCapture log;
        // With a catalogue of 3, ids 0 to 2 are known and -1 is an ordinary empty slot. So
        // [2,3,-1,0,-2147483648] becomes [2,-1,-1,0,-1], each slot keeping its place, while a team
        // using just 0, 1, 2 and -1 is not reported.
        EXPECT_EQ(data->EmptyUnknownSlots(data->GetMonsters(), 3), c.expected);
        EXPECT_EQ(store.GetString("MONSTERS1"), c.stored) << "the store keeps what it holds";
        EXPECT_EQ(store.GetString("MONSTERS1.damaged", "(none)"), c.damaged ? c.stored : "(none)");
        EXPECT_EQ(log.Count(spdlog::level::err, "MONSTERS1"), c.damaged ? 1 : 0);
    }
}

TEST_F(StoredData, LevelMovesByOneAndNeverBelowOne) {
    // Even a step that can't go lower writes its result, so LEVEL1 exists from here on.
    EXPECT_EQ(data->PrevLevel(), 1);
    EXPECT_EQ(store.GetInt("LEVEL1"), 1);
    EXPECT_EQ(data->NextLevel(), 2);
    EXPECT_EQ(data->NextLevel(), 3);
    EXPECT_EQ(data->PrevLevel(), 2);
    EXPECT_EQ(store.GetInt("LEVEL1"), 2);
}

TEST_F(StoredData, ALevelBelowOneIsPlayedAsLevelOneAndKeptUntilTheNextLevelIsWritten) {
    // The stored level is raised to 1 before the step is added: -5 leads to 2, not -4.
    for (int stored : {0, -1, -5, INT_MIN}) {
        store.SetInt("LEVEL1", stored);
        EXPECT_EQ(data->GetLevel(), 1) << stored;
        EXPECT_EQ(store.GetInt("LEVEL1"), stored) << "a read writes nothing";
        EXPECT_EQ(data->NextLevel(), 2) << stored;
        EXPECT_EQ(store.GetInt("LEVEL1"), 2);
    }
    // Reported once for the component, however often the level is read.
    auto* other = env.scene->CreateGameObject("Other")->AddComponent<DataManager>();
    store.SetInt("LEVEL1", -3);
    test_support::LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(other->GetLevel(), 1);
    EXPECT_EQ(log.Count(spdlog::level::warn, "LEVEL1"), 1);
    store.SetInt("LEVEL1", 0);
    data = env.scene->CreateGameObject("Again")->AddComponent<DataManager>();
    EXPECT_EQ(data->PrevLevel(), 1);
    EXPECT_EQ(store.GetInt("LEVEL1"), 1);
}

// Adding one to INT_MAX would overflow a signed int, so the level must stop there; going back down
// still works.
TEST_F(StoredData, TheLastLevelThereIsStaysTheLast) {
    store.SetInt("LEVEL1", INT_MAX - 1);
    EXPECT_EQ(data->NextLevel(), INT_MAX);
    EXPECT_EQ(data->NextLevel(), INT_MAX);
    EXPECT_EQ(store.GetInt("LEVEL1"), INT_MAX);
    EXPECT_EQ(data->PrevLevel(), INT_MAX - 1);
}

TEST_F(StoredData, SlotIndexWrapsAroundTheTeam) {
    store.SetString("MONSTERS1", "[10,11,12,13,14]");
    // The index is taken modulo the five slots: 7 reads slot 2, which holds 12, and 6 below writes
    // slot 1, replacing 11.
    EXPECT_EQ(data->GetMonster(7), 12);
    data->SetMonster(6, 40);
    EXPECT_EQ(store.GetString("MONSTERS1"), "[10,40,12,13,14]");
}

TEST_F(StoredData, CharactersPseudonymAndBooleansUseTheirKeys) {
    EXPECT_EQ(data->GetPseudo(), "Player");
    data->SetPseudo("Ash");
    EXPECT_EQ(store.GetString("PSEUDO1"), "Ash");
    EXPECT_EQ(data->GetNumCharacter(), -1);
    data->SetNumCharacter(3);
    EXPECT_EQ(store.GetInt("NUMCHARACTER1"), 3);

    // Character 0 counts as unlocked without having been unlocked, and asking stores that. The
    // character's number goes before the trailing 1, hence NUMCHARACTER01 here and NUMCHARACTER21
    // for character 2.
    EXPECT_TRUE(data->IsUnlockNumCharacter(0));
    EXPECT_EQ(store.GetInt("NUMCHARACTER01"), 1);
    EXPECT_FALSE(data->IsUnlockNumCharacter(2));
    data->UnlockNumCharacter(2);
    EXPECT_EQ(store.GetInt("NUMCHARACTER21"), 1);
    EXPECT_TRUE(data->IsUnlockNumCharacter(2));

    // The same stored 2 is a valid integer for GetInt but out of range for GetBool.
    store.SetInt("hasEgg1", 2);
    EXPECT_EQ(data->GetInt("hasEgg", 0), 2);
    store.SetInt("FLAG1", 2);
    EXPECT_TRUE(data->GetBool("FLAG", true)) << "neither 0 nor 1: the default";
    data->SetBool("FLAG", true);
    EXPECT_EQ(store.GetInt("FLAG1"), 1);
}

}  // namespace
