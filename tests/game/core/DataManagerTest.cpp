// The stored player data: keys, encodings and defaults are the save format.
#include <gtest/gtest.h>

#include <climits>

#include "tests/support/LogCapture.h"

#include "game/core/DataManager.h"
#include "tests/game/GameTestSupport.h"

using namespace game;

namespace {

class StoredData : public ::testing::Test {
protected:
    test_support::GameTestEnvironment env;
    engine::PrefsStore& store = *env.prefs;
    DataManager* data = env.scene->CreateGameObject("Data")->AddComponent<DataManager>();
};

TEST_F(StoredData, FreshInstallHasLevelOneAndFiveEmptySlotsWrittenBack) {
    EXPECT_EQ(data->GetLevel(), 1);
    EXPECT_FALSE(store.HasKey("MONSTERS1"));
    EXPECT_EQ(data->GetMonsters(), (std::vector<int>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(store.GetString("MONSTERS1"), "[-1,-1,-1,-1,-1]");
}

TEST_F(StoredData, TeamArrayIsReadAsStored) {
    struct Case {
        const char* stored;
        std::vector<int> expected;
        const char* afterwards;
    };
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
    for (const char* damaged : {"[1,\"x\"]", "{\"a\":1}", "not json", "[1.5,2]", "[99999999999]"}) {
        store.DeleteAll();
        store.SetString("MONSTERS1", damaged);
        store.SetInt("LEVEL1", 9);
        EXPECT_EQ(data->GetMonsters(), (std::vector<int>{-1, -1, -1, -1, -1})) << damaged;
        EXPECT_EQ(store.GetString("MONSTERS1.damaged"), damaged);
        EXPECT_EQ(data->GetLevel(), 9) << "nothing else is lost";
    }
    store.SetString("MONSTERS1", "garbage again");
    data->GetMonsters();
    EXPECT_EQ(store.GetString("MONSTERS1.damaged"), "[99999999999]") << "the first backup is kept";
}

TEST_F(StoredData, LevelMovesByOneAndNeverBelowOne) {
    EXPECT_EQ(data->PrevLevel(), 1);
    EXPECT_EQ(store.GetInt("LEVEL1"), 1);
    EXPECT_EQ(data->NextLevel(), 2);
    EXPECT_EQ(data->NextLevel(), 3);
    EXPECT_EQ(data->PrevLevel(), 2);
    EXPECT_EQ(store.GetInt("LEVEL1"), 2);
}

TEST_F(StoredData, ALevelBelowOneIsPlayedAsLevelOneAndKeptUntilTheNextLevelIsWritten) {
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

TEST_F(StoredData, TheLastLevelThereIsStaysTheLast) {
    store.SetInt("LEVEL1", INT_MAX - 1);
    EXPECT_EQ(data->NextLevel(), INT_MAX);
    EXPECT_EQ(data->NextLevel(), INT_MAX);
    EXPECT_EQ(store.GetInt("LEVEL1"), INT_MAX);
    EXPECT_EQ(data->PrevLevel(), INT_MAX - 1);
}

TEST_F(StoredData, SlotIndexWrapsAroundTheTeam) {
    store.SetString("MONSTERS1", "[10,11,12,13,14]");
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

    EXPECT_TRUE(data->IsUnlockNumCharacter(0));
    EXPECT_EQ(store.GetInt("NUMCHARACTER01"), 1);
    EXPECT_FALSE(data->IsUnlockNumCharacter(2));
    data->UnlockNumCharacter(2);
    EXPECT_EQ(store.GetInt("NUMCHARACTER21"), 1);
    EXPECT_TRUE(data->IsUnlockNumCharacter(2));

    store.SetInt("hasEgg1", 2);
    EXPECT_EQ(data->GetInt("hasEgg", 0), 2);
    store.SetInt("FLAG1", 2);
    EXPECT_FALSE(data->GetBool("FLAG", true)) << "only 1 reads as true";
    data->SetBool("FLAG", true);
    EXPECT_EQ(store.GetInt("FLAG1"), 1);
}

}  // namespace
