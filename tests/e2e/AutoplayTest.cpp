// The computer player through the real binary: it wins the first level at a person's pace, an
// idle one loses it, the same seed gives the same report, and wrong flags are refused.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/e2e/RunBinary.h"

namespace {

struct Autoplayed {
    e2e::Result result;
    nlohmann::json report;
};

Autoplayed Autoplay(std::vector<std::string> flags) {
    const auto data = e2e::TempDir("data");
    const auto report = e2e::TempDir("report") / "report.json";
    std::vector<std::string> args{"--data-dir", data.string(), "--log-level",
                                  "warn",       "--report",    report.string()};
    args.insert(args.end(), flags.begin(), flags.end());
    Autoplayed a{e2e::Run(args), nullptr};
    if (std::ifstream in(report); in) a.report = nlohmann::json::parse(in);
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(report.parent_path());
    return a;
}

TEST(Autoplay, WinsTheFirstLevelAtTheDefaultReaction) {
    const Autoplayed a = Autoplay({"--autoplay", "1", "--seed", "1"});
    ASSERT_EQ(a.result.exitCode, 0) << a.result.err;
    ASSERT_EQ(a.report["results"].size(), 1u) << a.result.out;
    const auto& level = a.report["results"][0];
    EXPECT_EQ(level["level"], 1);
    EXPECT_EQ(level["map"], "Map0");
    EXPECT_EQ(level["result"], "won");
    EXPECT_GE(level["captures"].get<int>(), 1) << "the first level's monsters can be tamed";
    EXPECT_EQ(a.report["reaction"], 0.6);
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

}  // namespace
