// Level hooks: one report per level start and end, and the count of levels started.
#include <gtest/gtest.h>

#include "tests/support/ScratchDir.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/AnalyticsLog.h"
#include "game/framework/MVManager.h"
#include "tests/game/GameTestSupport.h"

using namespace game;

namespace {

// Each test calls the start and end hooks of one MVManager and reads back what they left in three
// places: the analytics file, the preferences and the reports held in memory. SetUp installs the
// log as the analytics service before it creates the manager, and Lines parses the file anew on
// each call, one JSON object per line.
class LevelHooks : public ::testing::Test {
protected:
    void SetUp() override {
        log = std::make_unique<engine::AnalyticsLog>(file);
        engine::Services::SetAnalytics(log.get());
        root = env.scene->CreateGameObject("MVManager")->AddComponent<MVManager>();
    }
    // The service pointer is cleared before the log is destroyed, so it does not dangle between
    // the two steps.
    void TearDown() override {
        engine::Services::SetAnalytics(nullptr);
        log.reset();
    }
    std::vector<nlohmann::json> Lines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    test_support::GameTestEnvironment env;
    test_support::ScratchDir scratch{"levelhooks"};
    // Built from scratch, which therefore has to be declared first.
    std::filesystem::path file = scratch / "analytics.jsonl";
    std::unique_ptr<engine::AnalyticsLog> log;
    MVManager* root = nullptr;
};

TEST_F(LevelHooks, StartStartEndReportsOneStartAndOneEnd) {
    root->OnGameStarted(3);
    root->OnGameStarted(3);
    root->OnGameFinished(true, 0);
    // The second start comes while the level is still open, so it adds neither a count nor a line.
    EXPECT_EQ(env.prefs->GetInt("MV_PLAYER_GAME_COUNT"), 1);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "start");
    EXPECT_EQ(lines[0]["level"], 3);
    EXPECT_EQ(lines[1]["event"], "end");
    EXPECT_EQ(lines[1]["level"], 3);
    EXPECT_EQ(lines[1]["complete"], true);
    EXPECT_EQ(root->TakeReports().size(), 2u);
    // Taking the reports empties the list.
    EXPECT_TRUE(root->TakeReports().empty());
}

TEST_F(LevelHooks, EndWithoutStartReportsNothing) {
    root->OnGameFinished(false, 0);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(env.prefs->HasKey("MV_PLAYER_GAME_COUNT"));
    root->OnGameStarted(1);
    root->OnGameFinished(false, 0);
    root->OnGameStarted(1);
    EXPECT_EQ(env.prefs->GetInt("MV_PLAYER_GAME_COUNT"), 2) << "the raw key, no version suffix";
    // Start, end and start: the unmatched end at the top wrote no line.
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(LevelHooks, EachLaunchIsCounted) {
    EXPECT_EQ(env.prefs->GetInt("MV_PLAYER_LAUNCH_COUNT"), 1);
}

}  // namespace
