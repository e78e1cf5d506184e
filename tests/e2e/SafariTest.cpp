// The first safari through scripted play, each from a fresh data folder: opened at its unlocking
// level, a capture in it, time up after 20 s of play, leaving it early, and its button ignoring
// taps while locked.
#include <gtest/gtest.h>

#include <regex>

#include "tests/e2e/ScriptedPlay.h"

namespace {

using e2e::Play;
using e2e::Played;
using e2e::RunScript;
using e2e::Shown;

// A fresh game at `level` with an empty team.
struct Folder : e2e::StoredGame {
    explicit Folder(int level) : StoredGame(level, "", "5") {}
};

// Other expectations count from this level: a win must leave level 4, and the locked case plays at
// level 2.
constexpr int MEADOW_UNLOCK = 3;

TEST(Safari, OpenedAtItsLevelItRunsTwentySecondsOfPlayToAWin) {
    const Folder f(MEADOW_UNLOCK);
    // Play time adds up over the waits after bPlay: 0.1 + 19.8 = 19.9 s at the fourth dump, still
    // inside the 20 s, and 0.2 s more crosses the limit before the fifth.
    const Play p = f.Run("dump\ntap Safari0\nwait 0.1\ndump\ntap bPlay\nwait 0.1\ndump\nwait 19.8\ndump\n"
                         "wait 0.2\ndump\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 5u) << p.result.out;
    const auto& home = p.dumps[0];
    EXPECT_TRUE(home["safari"].is_null());
    const auto& opened = p.dumps[1];
    EXPECT_EQ(opened["state"], "Home");
    EXPECT_EQ(opened["map"], "Maps/Safari0");
    EXPECT_EQ(opened["mapKind"], "Safari");
    // Compared exactly, since the clock has not started: the 0.1 s waited at home takes nothing
    // off the 20 s.
    EXPECT_EQ(opened["safari"], nlohmann::json({{"timeLeft", 20.0}, {"fill", 1.0}}));
    EXPECT_EQ(opened["monsters"].size(), 10u);
    for (const auto& m : opened["monsters"]) EXPECT_TRUE(m["enemy"].get<bool>()) << m.dump();

    const auto& playing = p.dumps[2];
    EXPECT_TRUE(Shown(playing, "TimeBar"));
    EXPECT_TRUE(Played(playing, "SafariStart"));
    const auto& last = p.dumps[3];  // 19.9 s of play
    EXPECT_EQ(last["state"], "Playing");
    // The tolerance is just under two frames of 1/60 s (0.033 s). The bar is the same time as a
    // share of the whole, 0.1 / 20 = 0.005.
    EXPECT_NEAR(last["safari"]["timeLeft"].get<double>(), 0.1, 0.03);
    EXPECT_NEAR(last["safari"]["fill"].get<double>(), 0.005, 0.003);
    const auto& up = p.dumps[4];
    EXPECT_EQ(up["state"], "Win") << up.dump();
    EXPECT_EQ(up["level"], MEADOW_UNLOCK + 1);
    EXPECT_FALSE(Shown(up, "TimeBar"));
    EXPECT_TRUE(Played(up, "SafariEnd"));
    EXPECT_TRUE(Played(up, "Win"));
}

TEST(Safari, ItsRoamingMonstersCanBeTamed) {
    const Folder f(MEADOW_UNLOCK);
    std::string script = "tap Safari0\nwait 0.1\ntap bPlay\nwait 0.6\n";
    // The Emberpup walks on: the aim follows it, the finger stays down.
    for (int i = 0; i < 12; ++i) script += "point-at Step0/Emberpup\nwait 0.1\n";
    // By now the finger has followed the monster for 12 x 0.1 = 1.2 s; letting go throws, and the
    // second after it leaves time for the capture to finish.
    script += "up\nwait 1\ndump\n";
    const Play p = f.Run(script);
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 1u) << p.result.out;
    const auto& d = p.dumps[0];
    // This 3 is the monster id held by the first slot, not the level.
    EXPECT_EQ(d["team"][0], 3) << d.dump();
    int wild = 0;
    // Only enemies are counted, so a tamed monster still listed in the dump would not spoil the
    // sum: 10 at the start less 1 makes 9.
    for (const auto& m : d["monsters"]) wild += m["enemy"].get<bool>();
    EXPECT_EQ(wild, 9) << "one fewer roams";
    EXPECT_TRUE(Played(d, "Gotcha !"));
    // A second run on the same data folder, so the team can only come from what the first one
    // stored.
    const Play later = f.Run("dump\n");
    EXPECT_EQ(later.dumps.at(0)["team"][0], 3) << "stored as it was made";
}

TEST(Safari, LeftEarlyTheLevelsOwnMapComesBackAtTheSameLevel) {
    const Folder f(MEADOW_UNLOCK);
    // The waits of 5 and 20 s together pass the 20 s limit: a clock left running after bBack would
    // run out during the last wait and raise the level to 4.
    const Play p = f.Run("dump\ntap Safari0\ntap bPlay\nwait 5\ntap bBack\nwait 0.1\ndump\nwait 20\ndump\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 3u);
    const auto& back = p.dumps[1];
    EXPECT_EQ(back["state"], "Home");
    // Compared with the map dumped before the safari was opened, so the test does not depend on
    // which map this level plays.
    EXPECT_EQ(back["map"], p.dumps[0]["map"]);
    EXPECT_EQ(back["level"], MEADOW_UNLOCK);
    EXPECT_TRUE(back["safari"].is_null());
    EXPECT_FALSE(Shown(back, "TimeBar"));
    EXPECT_TRUE(Shown(back, "MenuHome"));
    EXPECT_EQ(p.dumps[2]["level"], MEADOW_UNLOCK) << "nothing won behind the player's back";
}

TEST(Safari, ACardTappedAgainBringsTheLevelsOwnMapBack) {
    const Folder f(MEADOW_UNLOCK);
    // Three taps give safari, own map, safari; the third shows that closing the card leaves it
    // able to open again.
    const Play p = f.Run(
        "dump\ntap Safari0\nwait 0.1\ndump\ntap Safari0\nwait 0.1\ndump\n"
        "tap Safari0\nwait 0.1\ndump\n");
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    ASSERT_EQ(p.dumps.size(), 4u) << p.result.out;
    const std::vector<std::string> maps = {p.dumps[1]["map"], p.dumps[2]["map"], p.dumps[3]["map"]};
    EXPECT_EQ(maps, (std::vector<std::string>{"Maps/Safari0", p.dumps[0]["map"], "Maps/Safari0"}));
    EXPECT_EQ(p.dumps[2]["mapKind"], "Map");
    for (const auto& d : p.dumps) {
        EXPECT_EQ(d["state"], "Home");
        EXPECT_EQ(d["level"], MEADOW_UNLOCK);
    }
}

TEST(Safari, PlayHandsOverTheFirstFreeSlotsCubeOrSaysToFreeOne) {
    struct Case {
        // One entry per slot, counted from 0, with -1 for a free one. In the first case slot 1 is
        // the first free slot, hence cubeId 1; in the second, slots 0 to 2 are taken and the free
        // ones are locked, so nothing is held.
        const char* team;
        nlohmann::json held;
        bool full;
    };
    // At the meadow's level slots 3 and 4 are still locked: they are no room for a capture.
    const Case cases[] = {
        {"[0,-1,0,-1,-1]", {{"kind", "CapturePipe"}, {"cubeId", 1}, {"monsterId", nullptr}}, false},
        {"[0,3,0,-1,-1]", nullptr, true},
    };
    for (const Case& c : cases) {
        // Built from StoredGame directly, because Folder takes no team.
        const e2e::StoredGame f(MEADOW_UNLOCK, c.team, "5");
        const Play p = f.Run("tap Safari0\nwait 0.1\ntap bPlay\nwait 0.7\ndump\n");
        ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
        ASSERT_EQ(p.dumps.size(), 1u) << p.result.out;
        const auto& d = p.dumps[0];
        EXPECT_EQ(d["held"], c.held) << c.team;
        EXPECT_EQ(Shown(d, "TeamFull"), c.full) << c.team;
        EXPECT_TRUE(Shown(d, "TimeBar")) << "the safari runs either way";
    }
}

TEST(Safari, ALockedButtonIgnoresTaps) {
    // Where the button is, as a finger would find it at the level that unlocks it.
    const Folder open(MEADOW_UNLOCK);
    const auto dir = e2e::TempDir("probe");
    std::ofstream(dir / "probe.txt") << "tap Safari0\n";
    // Run with debug logging, as the tap's position is read from the log on standard error.
    const e2e::Result probe = e2e::Run({"--headless", "--script", (dir / "probe.txt").string(), "--data-dir",
                                        open.data().string(), "--log-level", "debug"});
    std::filesystem::remove_all(dir);
    std::smatch at;
    ASSERT_TRUE(std::regex_search(probe.err, at, std::regex("script: tap Safari0 at (\\d+) (\\d+)")))
        << probe.err;
    // The raw finger commands press that spot without looking the button up by name, which would
    // stop the script while it is locked.
    const std::string tap = "down " + at[1].str() + " " + at[2].str() + "\nup\n";

    const Folder locked(MEADOW_UNLOCK - 1);
    // The tap by name comes last because it ends the script with exit code 2; both dumps are
    // already written by then.
    const Play p = locked.Run("dump\n" + tap + "wait 0.2\ndump\ntap Safari0\n");
    ASSERT_EQ(p.dumps.size(), 2u) << p.result.out;
    EXPECT_EQ(p.dumps[1]["map"], p.dumps[0]["map"]) << "the level's own map stays";
    EXPECT_TRUE(p.dumps[1]["safari"].is_null());
    EXPECT_EQ(p.result.exitCode, 2) << "a script cannot tap it by name either";
    EXPECT_NE(p.result.err.find("no shown button 'Safari0'"), std::string::npos) << p.result.err;
}

}  // namespace
