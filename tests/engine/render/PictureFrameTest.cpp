// Where the portrait picture sits in windows of every shape, and which window points land on it.
#include <gtest/gtest.h>

#include <optional>

#include "engine/render/PictureFrame.h"

using engine::ClampToPicture;
using engine::FitPicture;
using engine::PictureRect;
using engine::ToPicture;

namespace {

TEST(PictureFrame, ThePictureKeepsThePortraitShapeCentredBetweenBars) {
    struct Case {
        glm::ivec2 window;
        PictureRect picture;
    };
    const Case cases[] = {
        {{540, 1170}, {{0, 0}, {540, 1170}}},     // the shipped window: no bars
        {{360, 780}, {{0, 0}, {360, 780}}},       // smaller, same shape
        {{900, 900}, {{242, 0}, {415, 900}}},     // square: bars left and right
        {{1080, 1170}, {{270, 0}, {540, 1170}}},  // twice as wide
        {{1920, 1080}, {{711, 0}, {498, 1080}}},  // a landscape monitor
        {{540, 1500}, {{0, 165}, {540, 1170}}},   // taller: bars above and below
        {{1, 1}, {{0, 0}, {1, 1}}},               // never narrower than a pixel
        {{0, 0}, {{0, 0}, {0, 0}}},               // minimised: no picture
        {{0, 700}, {{0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
        const PictureRect r = FitPicture(c.window);
        EXPECT_EQ(r.origin, c.picture.origin);
        EXPECT_EQ(r.size, c.picture.size);
    }
}

TEST(PictureFrame, WindowPointsMapIntoThePictureAndTheBarsAreInNone) {
    struct Case {
        glm::ivec2 window;
        glm::vec2 point;
        std::optional<glm::vec2> picture;
    };
    const Case cases[] = {
        {{900, 900}, {450, 450}, glm::vec2(208, 450)},  // the middle
        {{900, 900}, {242, 0}, glm::vec2(0, 0)},        // the bottom-left corner is in
        {{900, 900}, {657, 900}, glm::vec2(415, 900)},  // so is the top-right one
        {{900, 900}, {241.5f, 10}, std::nullopt},       // just left of it: the bar
        {{900, 900}, {100, 450}, std::nullopt},         // the left bar
        {{900, 900}, {800, 450}, std::nullopt},         // the right bar
        {{900, 900}, {657.5f, 450}, std::nullopt},
        {{540, 1500}, {270, 1400}, std::nullopt},  // the bar above
        {{540, 1500}, {270, 100}, std::nullopt},   // the bar below
        {{540, 1500}, {270, 1000}, glm::vec2(270, 835)},
        {{540, 1170}, {12, 1100}, glm::vec2(12, 1100)},  // no bars: the window is the picture
        {{0, 0}, {0, 0}, std::nullopt},                  // no picture at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.window.x << "x" << c.window.y << " at " << c.point.x << "," << c.point.y);
        const std::optional<glm::vec2> p = ToPicture(FitPicture(c.window), c.point);
        ASSERT_EQ(p.has_value(), c.picture.has_value());
        if (p) {
            EXPECT_FLOAT_EQ(p->x, c.picture->x);
            EXPECT_FLOAT_EQ(p->y, c.picture->y);
        }
    }
}

TEST(PictureFrame, AFingerOnABarIsHeldAtThePicturesEdge) {
    const PictureRect r = FitPicture({900, 900});
    EXPECT_EQ(ClampToPicture(r, {100, 450}), glm::vec2(0, 450));
    EXPECT_EQ(ClampToPicture(r, {800, 950}), glm::vec2(415, 900));
    EXPECT_EQ(ClampToPicture(r, {300, -5}), glm::vec2(58, 0));
    EXPECT_EQ(ClampToPicture(r, {450, 450}), glm::vec2(208, 450));
}

}  // namespace
