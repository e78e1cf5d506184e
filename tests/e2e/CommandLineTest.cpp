// The executable as started from a shell: flags, the headless run, its data folder, and what it
// says about broken content.
#include <gtest/gtest.h>

#include "tests/e2e/RunBinary.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CommandLine, HeadlessRunLoadsTheCatalogueAndCreatesTheStore) {
    const auto data = e2e::TempDir("data");
    const auto r =
        e2e::Run({"--headless", "--seconds", "2", "--data-dir", data.string(), "--seed", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.err, "[Maps/Map] : ")) << r.err;
    EXPECT_TRUE(Contains(r.err, " Map load !")) << r.err;
    EXPECT_TRUE(Contains(r.err, "[Monsters/Monster] : ")) << r.err;
    EXPECT_TRUE(Contains(r.err, "[EnemyTrainers/EnemyTrainer] : ")) << r.err;
    EXPECT_TRUE(Contains(r.err, "[Traders/Trader] : ")) << r.err;
    const std::string header = e2e::Slurp(data / "prefs.sqlite3").substr(0, 16);
    EXPECT_EQ(header, std::string("SQLite format 3\0", 16)) << "the store is a SQLite database";

    // A second launch finds the first one's data.
    const auto again = e2e::Run({"--headless", "--seconds", "0.1", "--data-dir", data.string()});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    std::filesystem::remove_all(data);
}

TEST(CommandLine, HelpVersionAndUnknownFlags) {
    const auto help = e2e::Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(Contains(help.out, "--headless")) << help.out;
    EXPECT_TRUE(Contains(help.out, "--data-dir"));

    const auto version = e2e::Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(Contains(version.out, "cubetamer ")) << version.out;

    const auto bad = e2e::Run({"--no-such-flag"});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_TRUE(Contains(bad.err + bad.out, "--no-such-flag")) << bad.err;

    const auto badNumber = e2e::Run({"--headless", "--seconds", "soon"});
    EXPECT_NE(badNumber.exitCode, 0);
}

TEST(CommandLine, WindowFlagsAreCheckedBeforeAnyWindowOpens) {
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    const std::vector<Case> cases = {
        {{"--size", "540"}, "'540' is not WIDTHxHEIGHT"},
        {{"--size", "0x100"}, "'0x100' is not WIDTHxHEIGHT"},
        {{"--size", "540x1170px"}, "'540x1170px' is not WIDTHxHEIGHT"},
        {{"--headless", "--screenshot", "x.png"}, "need the window"},
        {{"--headless", "--bench-frames", "10"}, "need the window"},
    };
    for (const Case& c : cases) {
        const auto r = e2e::Run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.back();
        EXPECT_TRUE(Contains(r.err, c.said)) << r.err;
    }
}

TEST(CommandLine, BrokenTemplateNamesItsFileAndFieldAndFails) {
    const auto data = e2e::TempDir("broken");
    const auto r = e2e::Run({"--headless", "--seconds", "1", "--data-dir", data.string(),
                             "--assets", std::string(CUBETAMER_FIXTURES) + "/broken"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(Contains(r.err, "Resources/Maps/Map1.json")) << r.err;
    EXPECT_TRUE(Contains(r.err, "/components/0/ignoreFirstMapRandom")) << r.err;
    EXPECT_TRUE(Contains(r.err, "expected a whole number")) << r.err;

    const auto check =
        e2e::Run({"--check-content", "--assets", std::string(CUBETAMER_FIXTURES) + "/broken"});
    EXPECT_NE(check.exitCode, 0);
    EXPECT_TRUE(Contains(check.err, "Resources/Maps/Map1.json")) << check.err;
    std::filesystem::remove_all(data);
}

TEST(CommandLine, ShippedContentIsSound) {
    const auto r = e2e::Run({"--check-content"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
