// The computer player: its level ranges, its report's two forms, its profiles, what it sees (and
// when), and the drag that brings an aim onto a point.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/Finger.h"
#include "app/Sight.h"

namespace {

TEST(AutoplayLevels, ARangeOrOneLevelWithinBounds) {
    struct Case {
        const char* text;
        bool ok;
        int first, last;
    };
    // The upper bound is the 100 passed below, so 1-100 is the widest range taken and 1-101 is one
    // too far. Signs and spaces are refused too, even in "+2", which many number parsers would
    // take.
    const Case cases[] = {{"1-30", true, 1, 30},  {"7", true, 7, 7},       {"4-4", true, 4, 4},
                          {"30-1", false, 0, 0},  {"0", false, 0, 0},      {"0-3", false, 0, 0},
                          {"-3", false, 0, 0},    {"1-", false, 0, 0},     {"1-2-3", false, 0, 0},
                          {"a", false, 0, 0},     {"", false, 0, 0},       {"1 - 3", false, 0, 0},
                          {"1-101", false, 0, 0}, {"1-100", true, 1, 100}, {"+2", false, 0, 0}};
    for (const Case& c : cases) {
        // No accepted case expects -1, so a call that answers true without setting both levels
        // fails.
        int first = -1, last = -1;
        EXPECT_EQ(app::ParseLevels(c.text, 100, first, last), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(first, c.first) << c.text;
            EXPECT_EQ(last, c.last) << c.text;
        }
    }
}

TEST(AutoplayReport, TheTableAndTheJsonSayTheSame) {
    // The 12.34 seconds check the rounding: both the table and the JSON must give 12.3.
    app::LevelResult a{1, "Map0", "regular", true, 1, 12.34, 2, {0, 0, -1}, 1, 2, 0};
    app::LevelResult b{5, "Stadium", "stadium", false, 3, 90.0, 0, {0, 0, 3}, 0, 4, 2};
    app::AutoplayOptions options;
    options.firstLevel = 1;
    options.lastLevel = 5;
    const std::string table = app::ReportTable({a, b});
    EXPECT_NE(table.find("level map"), std::string::npos) << table;
    // The runs of spaces are part of what is expected, so changing a column's width means changing
    // these rows.
    EXPECT_NE(table.find("1     Map0       regular  won        1     12.3        2  [0,0,-1]"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("5     Stadium    stadium  lost       3     90.0        0  [0,0,3]"),
              std::string::npos)
        << table;
    const nlohmann::json json = app::ReportJson({a, b}, options);
    ASSERT_EQ(json["results"].size(), 2u);
    // The whole object is compared, so a key added to the report or left out of it fails here as
    // well.
    EXPECT_EQ(json["results"][0], nlohmann::json::parse(R"({"level": 1, "map": "Map0",
        "kind": "regular", "result": "won", "tries": 1, "seconds": 12.3, "captures": 2,
        "teamAfter": [0, 0, -1], "firstWonAt": 1, "lasers": 2, "refusals": 0})"));
    EXPECT_EQ(json["results"][1]["result"], "lost");
    EXPECT_EQ(json["results"][1]["refusals"], 2);
    EXPECT_EQ(json["levels"], nlohmann::json::parse("[1, 5]"));
    // The options above set only the levels; these three are the defaults, and they agree with the
    // "typical" profile tested below.
    EXPECT_EQ(json["profile"], "typical");
    EXPECT_EQ(json["reaction"], 1.0);
    EXPECT_EQ(json["aimError"], 5.0);
}

TEST(AutoplayProfiles, EachNameGivesItsReactionAndAimingError) {
    struct Case {
        const char* name;
        float reaction, aimError;
    };
    const Case cases[] = {{"typical", 1.f, 5.f}, {"slow", 2.f, 10.f}, {"very-slow", 3.f, 20.f}};
    for (const Case& c : cases) {
        const app::AutoplayProfile* p = app::FindProfile(c.name);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->reaction, c.reaction) << c.name;
        EXPECT_EQ(p->aimError, c.aimError) << c.name;
    }
    // An unknown name gives no profile, not a default one.
    EXPECT_EQ(app::FindProfile("fast"), nullptr);
}

// A monster walking along z at 2 units a second, seen every frame for 5 seconds.
app::Sight Walker() {
    // Four seconds are kept. After the last frame, at 5 s, the oldest picture left is from about 1
    // s, when the walker was at z = 2.
    app::Sight sight(4.);
    for (int frame = 0; frame <= 300; ++frame) {
        app::Seen s;
        s.point = {0.f, 0.f, 2.f * static_cast<float>(frame) / 60.f};
        sight.Record(frame / 60., 7, s);
        sight.Forget(frame / 60.);
    }
    return sight;
}

TEST(AutoplaySight, WhatIsSeenIsWhereTheTargetWasOneDelayAgo) {
    const app::Sight sight = Walker();
    struct Case {
        double delay;
        float z;  // where the walker was then
    };
    // Now is 5 s: the walker is at z = 10, and was 2 units back a second ago.
    const Case cases[] = {{0., 10.f}, {1., 8.f}, {2., 6.f}, {3., 4.f}, {3.5, 3.f}};
    for (const Case& c : cases) {
        // The arguments are the object, the time now and the delay: at 5 s with a delay of 3.5 s
        // the picture is from 1.5 s, at z = 3. The tolerance of 0.05 exceeds the walker's step of
        // 0.033 a frame, so the neighbouring frame passes too.
        const std::optional<app::Seen> seen = sight.As(7, 5., c.delay);
        ASSERT_TRUE(seen) << c.delay;
        EXPECT_NEAR(seen->point.z, c.z, 0.05f) << c.delay;
    }
    // Past what is kept, the oldest picture kept answers; an object never seen has none.
    EXPECT_NEAR(sight.As(7, 5., 10.)->point.z, 2.f, 0.05f);
    EXPECT_FALSE(sight.As(8, 5., 0.));
    EXPECT_NEAR(sight.GroundSpeed(7), 2.f, 0.01f);
}

TEST(AutoplaySight, AnObjectOutOfSightIsForgotten) {
    // Only one second is kept. Object 1 is recorded at 0 s alone and has no picture left at 2 s,
    // while object 2 is recorded up to the last frame. Age alone decides: a delay that is too long
    // still gets the oldest picture, as the test above shows.
    app::Sight sight(1.);
    sight.Record(0., 1, app::Seen{});
    sight.Record(0., 2, app::Seen{});
    for (int frame = 1; frame <= 120; ++frame) {
        sight.Record(frame / 60., 2, app::Seen{});
        sight.Forget(frame / 60.);
    }
    EXPECT_FALSE(sight.As(1, 2., 0.)) << "not seen for two seconds";
    EXPECT_TRUE(sight.As(2, 2., 0.));
}

TEST(AutoplayAim, TheDragBringsTheAimOntoThePointWhereverItGoesNow) {
    // The aim from the origin along a direction; the point straight ahead 10 units along +z.
    struct Case {
        const char* what;
        glm::vec3 direction;
        glm::vec2 error;
        glm::vec2 drag;  // pixels at 0.1 degree a pixel
    };
    // The sine and cosine of 45 degrees, which makes the slanted directions below unit vectors.
    const float s45 = std::sqrt(0.5f);
    // A drag is the angle divided by 0.1 and goes against the deviation: 45 degrees too far right
    // needs 450 pixels to the left. The error is added in the same way, 2 and -1 degrees giving 20
    // and -10 pixels. Facing back is 180 degrees, 1800 pixels, the longest sideways drag the short
    // way round can need.
    const Case cases[] = {
        {"on it", {0, 0, 1}, {0, 0}, {0, 0}},
        {"turned 45 degrees right", {s45, 0, s45}, {0, 0}, {-450, 0}},
        {"turned 45 degrees left", {-s45, 0, s45}, {0, 0}, {450, 0}},
        {"tilted 45 degrees up", {0, s45, s45}, {0, 0}, {0, -450}},
        {"on it, off by the error", {0, 0, 1}, {2, -1}, {20, -10}},
        {"facing back: the short way round", {0, 0, -1}, {0, 0}, {1800, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec2 drag = app::DragOnto({{0, 0, 0}, c.direction}, {0, 0, 10}, c.error, 0.1f);
        // Half a pixel is 0.05 degree here, room for float rounding only.
        EXPECT_NEAR(drag.x, c.drag.x, 0.5f) << c.what;
        EXPECT_NEAR(drag.y, c.drag.y, 0.5f) << c.what;
    }
}

}  // namespace
