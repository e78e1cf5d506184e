// The analytics sink: one parseable JSON object a line, whatever came before or goes wrong.
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

#include "tests/support/ScratchDir.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "engine/platform/AnalyticsLog.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Each test points an engine::AnalyticsLog at analytics.jsonl in a scratch folder, appends JSON
// values and reads the file back as raw lines, so the checks see what is on disk and not what the
// sink remembers. The log object is still alive when the file is read, so an Append has to have
// reached the file by the time it returns. LogCapture counts the errors logged while it exists,
// which is why it is made before the appends whose errors are counted.
class AnalyticsLogFile : public ::testing::Test {
protected:
    void SetUp() override { file = dir / "analytics.jsonl"; }

    // A last line without a newline still counts as a line, and a missing file gives an empty
    // list.
    std::vector<std::string> Lines() const {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    test_support::ScratchDir scratch{"analytics"};
    // Initialised from scratch, so it has to stay declared after it.
    fs::path dir = scratch.path(), file;
};

TEST_F(AnalyticsLogFile, TwoAppendsGiveTwoParseableLinesAndOtherValuesAreRefused) {
    engine::AnalyticsLog log(file);
    const json start = {{"event", "start"}, {"level", 1}};
    const json end = {{"event", "end"}, {"level", 1}, {"complete", true}};
    test_support::LogCapture errors;
    log.Append(start);
    log.Append(json::array({1, 2}));
    log.Append("just text");
    log.Append(end);
    // One error for the array and one for the bare string; the two objects log none.
    EXPECT_EQ(errors.Errors(), 2);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(json::parse(lines[0]), start);
    EXPECT_EQ(json::parse(lines[1]), end);
    EXPECT_EQ(lines[0], start.dump()) << "compact, one line";
}

TEST_F(AnalyticsLogFile, AppendsAfterAnEarlierRunAndATornLastLine) {
    // An earlier run's line, then one cut short by a power loss.
    std::ofstream(file, std::ios::binary) << "{\"event\":\"start\"}\n{\"event\":\"en";
    engine::AnalyticsLog log(file);
    log.Append({{"event", "start"}, {"level", 2}});
    const auto lines = Lines();
    // The old whole line, the torn one now closed by a newline, and the new event. The torn one is
    // not parsed, since it is not valid JSON.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"event\":\"start\"}");
    EXPECT_EQ(json::parse(lines[2])["level"], 2) << "the new event is not glued to the torn line";
}

TEST_F(AnalyticsLogFile, TextThatIsNotUtf8IsWrittenReplacedInsteadOfThrowing) {
    engine::AnalyticsLog log(file);
    EXPECT_NO_THROW(log.Append({{"name", std::string("bad \xff byte")}}));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The byte 0xFF cannot occur in UTF-8; EF BF BD is the encoding of U+FFFD, the replacement
    // character.
    EXPECT_EQ(json::parse(lines[0])["name"], "bad \xEF\xBF\xBD byte");
}

TEST_F(AnalyticsLogFile, UnwritableFileIsReportedOnceAndNeverThrows) {
    fs::create_directories(file);  // a folder where the log should be
    engine::AnalyticsLog log(file);
    test_support::LogCapture errors;
    EXPECT_NO_THROW(log.Append({{"event", "start"}}));
    EXPECT_NO_THROW(log.Append({{"event", "end"}}));
    // Two appends failed, yet only one error is logged.
    EXPECT_EQ(errors.Errors(), 1);
}

}  // namespace
