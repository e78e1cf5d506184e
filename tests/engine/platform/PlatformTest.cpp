// The data folder rule and the analytics sink.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/DataFolder.h"

namespace {

// A table of override, XDG and HOME values goes through DataFolderFor, and a file in the system's
// temporary folder takes three appended values of which two must come back as JSON lines. The
// second test cleans up its file by itself, before and after, as it has no fixture to do it.
TEST(DataFolder, FollowsTheOverrideThenXdgThenHome) {
    struct Case {
        std::optional<std::filesystem::path> overrideDir;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {std::filesystem::path("/tmp/x"), "/data", "/home/a", "/tmp/x"},
        {std::nullopt, "/data", "/home/a", "/data/cubetamer"},
        {std::nullopt, "relative/data", "/home/a", "/home/a/.local/share/cubetamer"},
        {std::nullopt, "", "/home/a", "/home/a/.local/share/cubetamer"},
        {std::nullopt, nullptr, "/home/a", "/home/a/.local/share/cubetamer"},
        {std::nullopt, nullptr, nullptr, "cubetamer-data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::DataFolderFor(c.overrideDir, c.xdg, c.home).string(), c.expected)
            << (c.xdg ? c.xdg : "(no xdg)");
}

TEST(Analytics, AppendsOneParseableObjectALineAndRefusesOtherValues) {
    // The process id keeps test processes that run at the same time out of each other's file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("cubetamer-analytics-" + std::to_string(::getpid()) + ".jsonl");
    // The sink appends, so lines left by an earlier process with the same id would spoil the
    // count.
    std::filesystem::remove(file);
    engine::AnalyticsLog log(file);
    log.Append({{"event", "start"}, {"level", 1}});
    // Refused, which makes the end event the second line and not the third.
    log.Append(nlohmann::json::array({1, 2}));
    log.Append({{"event", "end"}, {"level", 1}, {"complete", true}});
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    // parse throws on a malformed line, and that fails the test as well.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "start");
    EXPECT_EQ(lines[1]["complete"], true);
    std::filesystem::remove(file);
}

}  // namespace
