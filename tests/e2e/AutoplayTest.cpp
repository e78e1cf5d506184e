// The computer player through the real binary: it wins the first level at a person's pace, an
// idle one loses it, the same seed gives the same report, its profiles, its human limits at work
// (seen through its debug log: what it looked at and when), the grid, and wrong flags refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/e2e/RunBinary.h"
#include "tests/e2e/ScriptedPlay.h"

namespace {

// Runs the computer player from start to end and judges it by its exit code, its printed text and
// the JSON report it writes. Autoplay does the work for the tests that play: it lends the run a
// temporary data folder and a report path, reads the report back, and deletes both folders before
// returning. The result and the report travel together, and the report stays null when no file
// could be opened. The test of refused flags calls e2e::Run directly, since those runs end before
// there is a report to read.
struct Autoplayed {
    e2e::Result result;
    nlohmann::json report;
};

Autoplayed Autoplay(std::vector<std::string> flags) {
    const auto data = e2e::TempDir("data");
    const auto report = e2e::TempDir("report") / "report.json";
    std::vector<std::string> args{"--data-dir", data.string(), "--report", report.string()};
    // Quiet unless the flags ask for more.
    if (std::find(flags.begin(), flags.end(), "--log-level") == flags.end())
        args.insert(args.end(), {"--log-level", "warn"});
    args.insert(args.end(), flags.begin(), flags.end());
    Autoplayed a{e2e::Run(args), nullptr};
    if (std::ifstream in(report); in) a.report = nlohmann::json::parse(in);
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(report.parent_path());
    return a;
}

TEST(Autoplay, WinsTheFirstLevelAsATypicalPlayer) {
    const Autoplayed a = Autoplay({"--autoplay", "1", "--seed", "1"});
    ASSERT_EQ(a.result.exitCode, 0) << a.result.err;
    ASSERT_EQ(a.report["results"].size(), 1u) << a.result.out;
    const auto& level = a.report["results"][0];
    EXPECT_EQ(level["level"], 1);
    EXPECT_EQ(level["map"], "Map0");
    EXPECT_EQ(level["result"], "won");
    EXPECT_GE(level["captures"].get<int>(), 1) << "the first level's monsters can be tamed";
    EXPECT_EQ(a.report["profile"], "typical") << "the default";
    EXPECT_EQ(a.report["reaction"], 1.0);
    EXPECT_EQ(a.report["aimError"], 5.0);
    // A progress line, then the table.
    EXPECT_NE(a.result.out.find("level 1 Map0 regular: won in"), std::string::npos) << a.result.out;
    EXPECT_LT(a.result.out.find("level 1 Map0 regular: won in"), a.result.out.find("level map"));
}

// The first level is a lesson that cannot be lost; the second already can.
TEST(Autoplay, AnIdlePlayerLosesTheSecondLevelAndGivesUpAfterItsTries) {
    const Autoplayed a =
        Autoplay({"--autoplay", "2-3", "--autoplay-reaction", "1000", "--autoplay-tries", "2"});
    ASSERT_EQ(a.result.exitCode, 0) << a.result.err;
    ASSERT_EQ(a.report["results"].size(), 1u) << "the run ends at the level given up";
    EXPECT_EQ(a.report["results"][0]["result"], "lost");
    EXPECT_EQ(a.report["results"][0]["tries"], 2);
    EXPECT_EQ(a.report["results"][0]["captures"], 0);
}

TEST(Autoplay, TheSameSeedPlaysTheSameGame) {
    const std::vector<std::string> flags{"--autoplay", "1-2", "--seed", "4"};
    const Autoplayed first = Autoplay(flags);
    const Autoplayed second = Autoplay(flags);
    ASSERT_EQ(first.result.exitCode, 0) << first.result.err;
    // Report and output are compared whole, so a wall-clock time added to either would break this
    // test.
    EXPECT_EQ(first.report, second.report);
    EXPECT_EQ(first.result.out, second.result.out);
}

TEST(Autoplay, WrongFlagsAreRefusedWithTheirReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--autoplay", "30-1"}, "--autoplay: '30-1' is not a level or a range of levels"},
        {{"--autoplay", "zero"}, "--autoplay: 'zero' is not a level or a range of levels"},
        {{"--autoplay", "1", "--autoplay-reaction", "-1"}, "--autoplay-reaction"},
        {{"--autoplay", "1", "--autoplay-tries", "0"}, "--autoplay-tries"},
        {{"--autoplay", "1", "--autoplay-profile", "fast"}, "--autoplay-profile"},
        {{"--autoplay", "1", "--autoplay-grid", "0"}, "--autoplay-grid"},
        {{"--autoplay", "1", "--autoplay-grid", "65"}, "--autoplay-grid"},
        {{"--autoplay-grid", "2"}, "--autoplay-grid plays the levels of --autoplay"},
        {{"--autoplay", "1", "--script", CUBETAMER_FIXTURES "/../../README.md"},
         "--autoplay and --script both play the game"},
    };
    for (const Case& c : cases) {
        const e2e::Result r = e2e::Run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.error;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    const e2e::Result lonely =
        e2e::Run({"--report", "/tmp/x.json", "--headless", "--seconds", "0"});
    EXPECT_EQ(lonely.exitCode, 2);
    EXPECT_NE(lonely.err.find("--report is the autoplay's report: it needs --autoplay"),
              std::string::npos)
        << lonely.err;
}

TEST(Autoplay, AProfileSetsTheReactionAndAimingErrorAndTheFlagsOverrideIt) {
    struct Case {
        std::vector<std::string> flags;
        const char* profile;
        double reaction, aimError;
    };
    const Case cases[] = {
        {{"--autoplay-profile", "slow"}, "slow", 2.0, 10.0},
        {{"--autoplay-profile", "very-slow"}, "very-slow", 3.0, 20.0},
        {{"--autoplay-profile", "slow", "--autoplay-reaction", "0.5"}, "slow", 0.5, 10.0},
        {{"--autoplay-aim-error", "1"}, "typical", 1.0, 1.0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> flags{"--autoplay", "1", "--autoplay-tries", "1", "--seed", "1"};
        flags.insert(flags.end(), c.flags.begin(), c.flags.end());
        const Autoplayed a = Autoplay(flags);
        ASSERT_EQ(a.result.exitCode, 0) << a.result.err;
        EXPECT_EQ(a.report["profile"], c.profile);
        EXPECT_EQ(a.report["reaction"], c.reaction) << c.profile;
        EXPECT_EQ(a.report["aimError"], c.aimError) << c.profile;
    }
}

// One look of the player at its aim's target, from its debug log.
struct LookLine {
    double time = 0;
    int look = 0;  // 0: the first of an aim
    std::string target;
    double seenX = 0, seenZ = 0, nowX = 0, nowZ = 0, speed = 0;
    double errorX = 0, errorY = 0;
};

std::vector<LookLine> Looks(const std::string& log) {
    std::vector<LookLine> looks;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("autoplay ");
        if (at == std::string::npos || line.find(": look ") == std::string::npos) continue;
        LookLine l;
        char target[256] = {0};
        double sy, ny;
        if (std::sscanf(line.c_str() + at,
                        "autoplay %lf: look %d at %255s seen at (%lf, %lf, %lf), now at (%lf, "
                        "%lf, %lf), speed %lf, off by (%lf, %lf) degrees",
                        &l.time, &l.look, target, &l.seenX, &sy, &l.seenZ, &l.nowX, &ny, &l.nowZ,
                        &l.speed, &l.errorX, &l.errorY) == 12) {
            l.target = target;
            if (!l.target.empty() && l.target.back() == ':') l.target.pop_back();
            looks.push_back(l);
        }
    }
    return looks;
}

TEST(Autoplay, WhileTheLaserIsOnItLooksAgainEveryReactionAndItsErrorShrinks) {
    // A large error that a single look would rarely bring onto a monster.
    const Autoplayed a =
        Autoplay({"--autoplay", "1", "--seed", "3", "--autoplay-tries", "1", "--autoplay-reaction",
                  "0.5", "--autoplay-aim-error", "20", "--log-level", "debug"});
    ASSERT_EQ(a.result.exitCode, 0) << a.result.err;
    const std::vector<LookLine> looks = Looks(a.result.err);
    // The looks of the first laser hold, up to the next aim's first look.
    std::vector<LookLine> hold;
    for (const LookLine& l : looks) {
        if (l.look == 0 && !hold.empty()) break;
        hold.push_back(l);
    }
    ASSERT_GE(hold.size(), 3u) << a.result.err;
    for (size_t i = 1; i < hold.size(); ++i) {
        EXPECT_EQ(hold[i].look, static_cast<int>(i));
        EXPECT_NEAR(hold[i].time - hold[i - 1].time, 0.5, 0.02) << "one reaction apart";
        const double bound = 20.0 / (1 << i);
        EXPECT_LE(std::abs(hold[i].errorX), bound) << i;
        EXPECT_LE(std::abs(hold[i].errorY), bound) << i;
    }
    EXPECT_GE(a.report["results"][0]["captures"].get<int>(), 1)
        << "the corrected laser tames the first monster";
}

TEST(Autoplay, ItAimsWhereAMovingTargetWasOneReactionAgo) {
    const Autoplayed a = Autoplay({"--autoplay", "1-2", "--seed", "1", "--autoplay-tries", "1",
                                   "--autoplay-reaction", "1", "--log-level", "debug"});
    ASSERT_EQ(a.result.exitCode, 0) << a.result.err;
    // A laser hold looks again every reaction: what a look sees is where the target stood at the
    // look before, a reaction ago, not where it stands now.
    const std::vector<LookLine> looks = Looks(a.result.err);
    int pairs = 0, moved = 0;
    for (size_t i = 1; i < looks.size(); ++i) {
        const LookLine& before = looks[i - 1];
        const LookLine& l = looks[i];
        if (l.look == 0 || l.target != before.target) continue;
        ++pairs;
        EXPECT_NEAR(l.seenX, before.nowX, 0.05) << l.target << " at " << l.time;
        EXPECT_NEAR(l.seenZ, before.nowZ, 0.05) << l.target << " at " << l.time;
        if (std::hypot(l.nowX - l.seenX, l.nowZ - l.seenZ) > 0.5) ++moved;
    }
    EXPECT_GE(pairs, 2) << a.result.err;
    EXPECT_GE(moved, 1) << "a target that walked on during the reaction";
}

// The first level's Sproutling is evolved at home before the second, unless the player never
// evolves.
TEST(Autoplay, APlayerWhoNeverEvolvesKeepsItsFirstForms) {
    for (const bool never : {false, true}) {
        std::vector<std::string> flags{"--autoplay", "1-2", "--seed", "1"};
        if (never) flags.push_back("--autoplay-never-evolve");
        const Autoplayed a = Autoplay(flags);
        ASSERT_EQ(a.result.exitCode, 0) << a.result.err;
        ASSERT_EQ(a.report["results"].size(), 2u) << a.result.err;
        const auto& team = a.report["results"][1]["teamAfter"];
        const bool evolved = std::find(team.begin(), team.end(), 2) != team.end() ||
                             std::find(team.begin(), team.end(), 1) != team.end();
        EXPECT_EQ(evolved, !never) << team.dump();
        if (never) EXPECT_NE(std::find(team.begin(), team.end(), 0), team.end()) << team.dump();
    }
}

TEST(Autoplay, AStadiumsIntroSaysNothingIsTamedThereAndNoLaserIsTried) {
    // A first stadium, met knowing nothing: the words under the trainer's banner are read.
    const Autoplayed a = Autoplay(
        {"--autoplay", "5", "--seed", "2", "--autoplay-tries", "1", "--log-level", "debug"});
    ASSERT_EQ(a.result.exitCode, 0) << a.result.err;
    EXPECT_EQ(a.report["results"][0]["kind"], "stadium");
    EXPECT_EQ(a.result.err.find(" with the laser"), std::string::npos) << a.result.err;
}

// A lone later form, never met before: the sight's ring over it says no at once, the laser is
// lifted, that kind is never lasered again, and the level is won with a throw.
TEST(Autoplay, ARingThatSaysNoIsLearntFromAndTheLevelGoesOn) {
    std::ifstream in(std::filesystem::path(CUBETAMER_ASSETS) / "Resources/Maps/Map0.json");
    std::string map((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t first = map.find("\"id\": 0");
    ASSERT_NE(first, std::string::npos);
    map.replace(first, 7, "\"id\": 1");  // the first step's Sproutling becomes a Thornback
    const size_t at = map.find("[0.0, 0, 17.0]");
    ASSERT_NE(at, std::string::npos);
    map.replace(at, 14, "[0.0, 0, 26.0]");  // far enough to try the laser first
    const auto content = e2e::ContentWith({{"Resources/Maps/Map0.json", map}});
    const auto data = e2e::TempDir("data");
    const auto script = data / "setup.txt";
    std::ofstream(script) << "set-pref MONSTERS1 string [2,-1,-1,-1,-1]\n"
                             "set-pref FIRSTCAPTURE1 int 1\nquit\n";
    ASSERT_EQ(e2e::Run({"--headless", "--script", script.string(), "--data-dir", data.string(),
                        "--assets", content.string()})
                  .exitCode,
              0);
    const auto report = data / "report.json";
    const e2e::Result r = e2e::Run({"--autoplay", "1", "--seed", "1", "--autoplay-tries", "1",
                                    "--data-dir", data.string(), "--assets", content.string(),
                                    "--report", report.string(), "--log-level", "debug"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream reported(report);
    const nlohmann::json result = nlohmann::json::parse(reported)["results"][0];
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(content);
    std::istringstream log(r.err);
    int lasers = 0, refusals = 0, lasersAfter = 0;
    double aimedAt = -1, refusedAt = -1;  // game seconds, from the log lines
    const auto when = [](const std::string& line) {
        double t = -1;
        const size_t at = line.find("autoplay ");
        if (at != std::string::npos) std::sscanf(line.c_str() + at, "autoplay %lf", &t);
        return t;
    };
    for (std::string line; std::getline(log, line);) {
        if (line.find("Thornback cannot be tamed") != std::string::npos) {
            ++refusals;
            refusedAt = when(line);
        }
        if (line.find("Thornback with the laser") == std::string::npos) continue;
        ++lasers;
        aimedAt = when(line);
        if (refusals > 0) ++lasersAfter;
    }
    EXPECT_EQ(lasers, 1) << r.err;
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(lasersAfter, 0);
    // Told by the ring as the beam reaches it, not by the cross a second of laser later.
    EXPECT_LT(refusedAt - aimedAt, 0.6) << r.err;
    EXPECT_EQ(result["result"], "won") << r.err;
}

// Past the first stadium a stored game carries its lesson: no laser is wasted on a trainer.
TEST(Autoplay, PastTheFirstStadiumNoLaserIsTriedOnATrainersMonsters) {
    const Autoplayed a = Autoplay(
        {"--autoplay", "10", "--seed", "2", "--autoplay-tries", "1", "--log-level", "debug"});
    ASSERT_EQ(a.result.exitCode, 0) << a.result.err;
    EXPECT_EQ(a.result.err.find(" with the laser"), std::string::npos) << a.result.err;
}

TEST(Autoplay, TheGridPlaysEveryLevelByEveryProfileFromTheReferenceRun) {
    const auto report = e2e::TempDir("grid") / "grid.json";
    const e2e::Result r = e2e::Run({"--autoplay", "1-2", "--autoplay-grid", "2", "--autoplay-tries",
                                    "1", "--report", report.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(report);
    const nlohmann::json grid = nlohmann::json::parse(in);
    std::filesystem::remove_all(report.parent_path());
    EXPECT_EQ(grid["plays"], 2 * 3 * 2) << "levels x profiles x seeds";
    ASSERT_EQ(grid["grid"].size(), 2u);
    for (const auto& row : grid["grid"]) {
        for (const char* profile : {"typical", "slow", "very-slow"}) {
            const auto& cell = row["profiles"][profile];
            EXPECT_EQ(cell["played"], 2) << row.dump();
            EXPECT_LE(cell["firstTry"].get<int>(), cell["withinThree"].get<int>());
            EXPECT_GT(cell["secondsPerTry"].get<double>(), 0.);
        }
    }
    EXPECT_EQ(grid["grid"][0]["profiles"]["typical"]["firstTry"], 2) << "the first level is easy";
    EXPECT_NE(r.out.find("plays in"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("very-slow"), std::string::npos) << r.out;
}

}  // namespace
