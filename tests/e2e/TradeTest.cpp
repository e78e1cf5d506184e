// The first trade level (level 7) through scripted play, each from a fresh data folder: an
// accepted trade (kept after the next map and after quitting at once), a refusal, and a team with
// nothing to trade.
#include <gtest/gtest.h>

#include "tests/e2e/ScriptedPlay.h"

namespace {

using e2e::Play;
using e2e::Played;
using e2e::RunScript;
using e2e::Shown;

// An id of 0 is a monster too, so the test is >= 0 and not > 0: [0,3,-1,-1,-1] has 2 occupied
// slots.
int Occupied(const nlohmann::json& team) {
    int n = 0;
    for (const auto& id : team) n += id.get<int>() >= 0;
    return n;
}

// The first trade level with `team`.
struct TradeLevel : e2e::StoredGame {
    explicit TradeLevel(const std::string& team) : StoredGame(7, team, "5") {}
};

// The dumps show the offer, the win that follows the trade and the next map. A second run on the
// same folder then proves that the new team was stored and not just held in memory.
TEST(Trade, AnAcceptedTradeSwapsTheWantedSlotAndIsKeptAfterTheNextMap) {
    const TradeLevel t("[0,3,-1,-1,-1]");
    const Play p = t.Run("dump\ntap bExchange\nwait 8\ndump\ntap MenuWin/bNext\nwait 0.1\ndump\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 3u) << p.result.out;
    const auto& offer = p.dumps[0];
    EXPECT_EQ(offer["mapKind"], "MapTrade");
    EXPECT_TRUE(Shown(offer, "MenuExchange"));
    EXPECT_FALSE(Shown(offer, "MenuHome")) << "the offer replaces the home screen";
    EXPECT_FALSE(Shown(offer, "TeamPanel"));
    ASSERT_TRUE(offer["trade"].is_object()) << offer.dump();
    EXPECT_TRUE(offer["trade"]["screen"].get<bool>());
    // The trader may want either monster of the team, so the test reads the choice from the dump
    // and works out the rest from it instead of fixing one.
    const int wanted = offer["trade"]["wanted"];
    const int given = offer["trade"]["given"];
    EXPECT_TRUE(wanted == 0 || wanted == 3) << wanted;
    EXPECT_TRUE(Played(offer, "TradeVoice"));
    const auto before = offer["team"];
    // The slot must be found in the team before the trade, since the wanted id may be gone after
    // it. With 3 wanted from [0,3,-1,-1,-1] the slot is 1.
    const size_t slot = size_t(std::find(before.begin(), before.end(), wanted) - before.begin());

    const auto& won = p.dumps[1];
    EXPECT_EQ(won["state"], "Win") << won.dump();
    EXPECT_EQ(won["level"], 8);
    EXPECT_TRUE(Played(won, "TradeConfirmed"));
    EXPECT_EQ(won["team"][slot], given) << "the wanted slot holds the trader's monster";
    EXPECT_EQ(Occupied(won["team"]), Occupied(before));
    // All other slots must keep their monsters and order, so the swap is a replacement in place
    // and not a removal followed by an addition.
    for (size_t i = 0; i < before.size(); ++i) {
        if (i == slot) continue;
        EXPECT_EQ(won["team"][i], before[i]) << "slot " << i;
    }

    const auto& next = p.dumps[2];
    EXPECT_EQ(next["state"], "Home");
    EXPECT_NE(next["mapKind"], "MapTrade");
    EXPECT_EQ(next["team"], won["team"]);
    const Play later = t.Run("dump\n");
    ASSERT_EQ(later.dumps.size(), 1u);
    EXPECT_EQ(later.dumps[0]["team"], won["team"]) << "stored";
}

// A run that ends after the swap keeps it and goes on to the next level, never offering the
// trade again; one that ends before the swap is offered the trade again with the old team.
TEST(Trade, AGameEndedDuringTheTradeFindsTheOldTeamAtItOrTheNewTeamPastIt) {
    {
        const TradeLevel t("[-1,3,-1,-1,-1]");
        // At 2.7 s the swap is done but the win has not come: the team is already new while the
        // level is still 7.
        const Play p = t.Run("tap bExchange\nwait 2.7\ndump\nquit\n");
        ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
        ASSERT_EQ(p.dumps.size(), 1u);
        const int given = p.dumps[0]["trade"]["given"];
        EXPECT_EQ(p.dumps[0]["team"][1], given) << p.dumps[0].dump();
        EXPECT_EQ(p.dumps[0]["level"], 7) << "cut short before the win";
        const Play later = t.Run("dump\n");
        ASSERT_EQ(later.dumps.size(), 1u);
        const auto& home = later.dumps[0];
        EXPECT_EQ(home["team"][1], given);
        // The stored level was still 7 when the run ended, so the start of the next run has to
        // notice the finished trade and move on.
        EXPECT_EQ(home["level"], 8) << "the trade made, its level is passed";
        EXPECT_NE(home["mapKind"], "MapTrade");
        EXPECT_FALSE(Shown(home, "MenuExchange")) << "no second offer";
        EXPECT_TRUE(Shown(home, "MenuHome"));
    }
    {
        const TradeLevel t("[-1,3,-1,-1,-1]");
        // 1 s after the tap is before the swap, so quitting here must leave both the team and the
        // level as they were.
        const Play p = t.Run("tap bExchange\nwait 1\nquit\n");
        ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
        const Play later = t.Run("dump\n");
        ASSERT_EQ(later.dumps.size(), 1u);
        EXPECT_EQ(later.dumps[0]["team"], nlohmann::json::parse("[-1,3,-1,-1,-1]"));
        EXPECT_EQ(later.dumps[0]["level"], 7);
        EXPECT_TRUE(Shown(later.dumps[0], "MenuExchange")) << "the trade is offered again";
    }
}

// The level goes from 7 to 8 with the team unchanged, straight to the home screen of the next map.
TEST(Trade, ARefusalGoesOnToTheNextLevelWithoutAWin) {
    const TradeLevel t("[0,3,-1,-1,-1]");
    // The second dump comes 3 s after the first, so a win or a win screen that turned up late
    // would be caught as well.
    const Play p = t.Run("tap bNo\nwait 0.1\ndump\nwait 3\ndump\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 2u);
    for (const auto& d : p.dumps) {
        EXPECT_EQ(d["state"], "Home") << d.dump();
        EXPECT_EQ(d["level"], 8);
        EXPECT_FALSE(Played(d, "Win"));
        EXPECT_FALSE(Shown(d, "MenuWin"));
        EXPECT_EQ(d["team"], nlohmann::json::parse("[0,3,-1,-1,-1]"));
    }
    EXPECT_NE(p.dumps[0]["mapKind"], "MapTrade");
    EXPECT_TRUE(Shown(p.dumps[0], "MenuHome"));
    // Reports are joined over both dumps in order, so the comparison fails on a missing end and
    // also on a second start or end during the wait.
    std::vector<std::string> events;
    for (const auto& d : p.dumps)
        for (const auto& r : d["reports"]) events.push_back(r["event"]);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end"})) << "a refusal ends what it began";
}

// The empty team starts at stored level 7, yet the first dump already shows level 8 on a regular
// map, with no offer to answer.
TEST(Trade, ATeamWithNothingToTradeSkipsToTheNextLevelsMapAndItsBackButtonWorks) {
    const TradeLevel t("[-1,-1,-1,-1,-1]");
    const Play p = t.Run("dump\ntap bPlay\nwait 1\ndump\ntap bBack\nwait 0.1\ndump\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 3u);
    const auto& home = p.dumps[0];
    EXPECT_EQ(home["level"], 8);
    EXPECT_EQ(home["mapKind"], "Map") << home.dump();
    EXPECT_TRUE(Shown(home, "MenuHome"));
    EXPECT_FALSE(Shown(home, "MenuExchange"));
    // There is no trade object at all, not just a hidden screen.
    EXPECT_TRUE(home["trade"].is_null());
    EXPECT_EQ(p.dumps[1]["state"], "Playing");
    EXPECT_EQ(p.dumps[2]["state"], "Home") << "the back button was there to tap";
    EXPECT_EQ(p.dumps[2]["level"], 8);
    // Going back is neither a win nor a skip: level and map stay as they were before Play.
    EXPECT_EQ(p.dumps[2]["map"], home["map"]) << "the same level's map again";
}

}  // namespace
