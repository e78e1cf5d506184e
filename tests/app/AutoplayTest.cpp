// The computer player's level ranges and its report's two forms.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"

namespace {

// The 100 passed to ParseLevels is the highest level allowed, so 1-100 is accepted and 1-101
// refused. A single number sets both ends, as 7 gives 7 and 7. Signs, spaces and reversed ranges
// are refused.
TEST(AutoplayLevels, ARangeOrOneLevelWithinBounds) {
    struct Case {
        const char* text;
        bool ok;
        int first, last;
    };
    const Case cases[] = {{"1-30", true, 1, 30}, {"7", true, 7, 7},     {"4-4", true, 4, 4},
                          {"30-1", false, 0, 0}, {"0", false, 0, 0},    {"0-3", false, 0, 0},
                          {"-3", false, 0, 0},   {"1-", false, 0, 0},   {"1-2-3", false, 0, 0},
                          {"a", false, 0, 0},    {"", false, 0, 0},     {"1 - 3", false, 0, 0},
                          {"1-101", false, 0, 0}, {"1-100", true, 1, 100}, {"+2", false, 0, 0}};
    for (const Case& c : cases) {
        // Starting from -1, which no row expects, shows that an accepted text really wrote both
        // ends. For refused texts the outputs are not looked at, so the zeros in those rows are
        // fillers.
        int first = -1, last = -1;
        EXPECT_EQ(app::ParseLevels(c.text, 100, first, last), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(first, c.first) << c.text;
            EXPECT_EQ(last, c.last) << c.text;
        }
    }
}

TEST(AutoplayReport, TheTableAndTheJsonSayTheSame) {
    // The 12.34 seconds must come out as 12.3 in both forms, so the JSON is rounded like the
    // table.
    app::LevelResult a{1, "Map0", "regular", true, 1, 12.34, 2, {0, 0, -1}};
    app::LevelResult b{5, "Stadium", "stadium", false, 3, 90.0, 0, {0, 0, 3}};
    app::AutoplayOptions options;
    options.firstLevel = 1;
    options.lastLevel = 5;
    const std::string table = app::ReportTable({a, b});
    EXPECT_NE(table.find("level map"), std::string::npos) << table;
    // The match includes the padding, so changing a column's width fails here too.
    EXPECT_NE(table.find("1     Map0       regular  won        1     12.3        2  [0,0,-1]"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("5     Stadium    stadium  lost       3     90.0        0  [0,0,3]"),
              std::string::npos)
        << table;
    const nlohmann::json json = app::ReportJson({a, b}, options);
    ASSERT_EQ(json["results"].size(), 2u);
    // Comparing the whole object also catches an extra or a renamed key.
    EXPECT_EQ(json["results"][0], nlohmann::json::parse(R"({"level": 1, "map": "Map0",
        "kind": "regular", "result": "won", "tries": 1, "seconds": 12.3, "captures": 2,
        "teamAfter": [0, 0, -1]})"));
    EXPECT_EQ(json["results"][1]["result"], "lost");
    EXPECT_EQ(json["levels"], nlohmann::json::parse("[1, 5]"));
    // The test never sets the reaction, so this pins the default in AutoplayOptions.
    EXPECT_EQ(json["reaction"], 0.6);
}

}  // namespace
