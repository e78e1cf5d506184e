// Eggs through scripted play, from fresh data folders: with none stored there is no egg button;
// an incubating egg stored under "hasEgg" counts down five minutes of the run, then a tap at home
// hatches it on its own stage and the monster joins the team in a new slot, stored.
#include <gtest/gtest.h>

#include "tests/e2e/ScriptedPlay.h"

namespace {

using e2e::Play;
using e2e::Played;
using e2e::Shown;
using e2e::RunScript;

TEST(Eggs, WithoutAStoredEggThereIsNoButton) {
    const auto data = e2e::TempDir("data");
    const Play p = RunScript("wait 1\ndump\ntap bEgg\n", data);
    std::filesystem::remove_all(data);
    ASSERT_EQ(p.dumps.size(), 1u) << p.result.err;
    EXPECT_EQ(p.dumps[0]["egg"], nullptr);
    EXPECT_NE(p.result.exitCode, 0);
    EXPECT_NE(p.result.err.find("no shown button 'bEgg'"), std::string::npos) << p.result.err;
}

TEST(Eggs, AnIncubatingEggHatchesIntoANewStoredSlot) {
    const auto data = e2e::TempDir("data");
    const std::string setup = "set-pref MONSTERS1 string [3]\nset-pref hasEgg1 int 1\n";
    ASSERT_EQ(RunScript(setup, data).result.exitCode, 0);
    const Play p = RunScript(
        "wait 0.5\ndump\nwait 235\ndump\nwait 65\ndump\n"  // 0:04 left, then ready
        "tap bEgg\ndump\nwait 1.5\ndump\nwait 3\ndump\n",
        data, {"--seed", "2"});
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 6u) << p.result.out;
    EXPECT_EQ(p.dumps[0]["egg"], nlohmann::json({{"state", 1}, {"timer", "4:59"}}));
    EXPECT_EQ(p.dumps[1]["egg"], nlohmann::json({{"state", 1}, {"timer", "1:04"}}));
    EXPECT_EQ(p.dumps[2]["egg"], nlohmann::json({{"state", 3}, {"timer", ""}}));

    const auto& hatching = p.dumps[3];
    EXPECT_EQ(hatching["egg"]["state"], 3) << "the egg stays stored until its monster is";
    EXPECT_TRUE(Shown(hatching, "EggHatch"));
    EXPECT_FALSE(Shown(hatching, "MenuHome"));
    EXPECT_EQ(hatching["camera"], "HatchCam");
    EXPECT_TRUE(Played(hatching, "Egglosion"));
    EXPECT_FALSE(Played(hatching, "EggAlive")) << "the shell bursts later, from the clip";

    const auto& burst = p.dumps[4];
    EXPECT_TRUE(Played(burst, "EggAlive"));
    ASSERT_EQ(burst["team"].size(), 2u);
    EXPECT_EQ(burst["team"][0], 3);

    const auto& home = p.dumps[5];
    EXPECT_TRUE(Shown(home, "MenuHome"));
    EXPECT_TRUE(Shown(home, "TeamPanel"));
    EXPECT_FALSE(Shown(home, "EggHatch"));
    EXPECT_EQ(home["camera"], "GameplayCamera");

    const Play next = RunScript("dump\n", data);
    std::filesystem::remove_all(data);
    ASSERT_EQ(next.dumps.size(), 1u) << next.result.err;
    EXPECT_EQ(next.dumps[0]["team"], burst["team"]) << "the new slot is stored";
    EXPECT_EQ(next.dumps[0]["egg"], nullptr);
}

// A game that ends between the tap and the burst, however it ends, keeps the egg and gains no
// monster; the next launch announces the egg again.
TEST(Eggs, AGameEndedDuringTheHatchKeepsTheEggAndGainsNoMonster) {
    for (const std::string ending : {"", "quit\n"}) {
        SCOPED_TRACE(ending.empty() ? "the script ends" : "quit");
        const auto data = e2e::TempDir("data");
        const std::string setup = "set-pref MONSTERS1 string [3]\nset-pref hasEgg1 int 2\n";
        ASSERT_EQ(RunScript(setup, data).result.exitCode, 0);
        const Play p = RunScript("wait 0.5\ntap bEgg\nwait 0.5\ndump\n" + ending, data);
        ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
        ASSERT_EQ(p.dumps.size(), 1u);
        EXPECT_TRUE(Shown(p.dumps[0], "EggHatch")) << "cut short during the stage";
        const Play next = RunScript("wait 0.5\ndump\n", data);
        std::filesystem::remove_all(data);
        ASSERT_EQ(next.dumps.size(), 1u) << next.result.err;
        EXPECT_EQ(next.dumps[0]["team"], nlohmann::json::parse("[3]"));
        EXPECT_EQ(next.dumps[0]["egg"]["state"], 3) << next.dumps[0]["egg"].dump();
    }
}

}  // namespace
