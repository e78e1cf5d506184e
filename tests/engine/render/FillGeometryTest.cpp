// The shapes filled images cover: linear fills shorten the box and its texture together, radial
// fills sweep from 12 o'clock and cut the box's outline exactly.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/FillGeometry.h"

using namespace engine;

namespace {

// Sums the triangles that fan[0] forms with each neighbouring pair of later points, each half the
// cross product of its two edges. Taking the absolute value per triangle makes clockwise and
// counter-clockwise fans measure alike. Fewer than three points give 0, and writing the bound as i
// + 1 keeps the unsigned size from wrapping on an empty fan.
float FanArea(const std::vector<glm::vec2>& fan) {
    float area = 0.f;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        const glm::vec2 a = fan[i] - fan[0], b = fan[i + 1] - fan[0];
        area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

TEST(FillGeometry, LinearFillsShortenTheBoxAndTheTextureAlike) {
    struct Case {
        FillMethod method;
        float amount;
        glm::vec2 size, uvMax;
    };
    // Amounts outside 0 to 1 are expected to clamp, so -2 gives width 0 and 7 the full height,
    // while NAN counts as empty.
    const Case cases[] = {
        {FillMethod::Horizontal, 0.25f, {25, 40}, {0.25f, 1}},
        {FillMethod::Horizontal, 1.f, {100, 40}, {1, 1}},
        {FillMethod::Horizontal, -2.f, {0, 40}, {0, 1}},
        {FillMethod::Vertical, 0.5f, {100, 20}, {1, 0.5f}},
        {FillMethod::Vertical, 7.f, {100, 40}, {1, 1}},
        {FillMethod::Vertical, NAN, {100, 0}, {1, 0}},
    };
    const Rect box{{10, 20}, {100, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " " << c.amount);
        const LinearFillShape s = LinearFill(box, c.method, c.amount);
        EXPECT_EQ(s.rect.min, box.min) << "fills grow from the left or bottom edge";
        EXPECT_FLOAT_EQ(s.rect.size.x, c.size.x);
        EXPECT_FLOAT_EQ(s.rect.size.y, c.size.y);
        EXPECT_FLOAT_EQ(s.uvMax.x, c.uvMax.x);
        EXPECT_FLOAT_EQ(s.uvMax.y, c.uvMax.y);
    }
}

TEST(FillGeometry, RadialFillCoversTheSweptShareOfTheBox) {
    struct Case {
        Rect box;
        float amount, share;
    };
    // On a square each eighth of a turn is an eighth of the area; on any box each quarter turn
    // is a quarter, since the sweep starts at the middle of the top edge.
    const Case cases[] = {
        {{{0, 0}, {10, 10}}, 0.125f, 0.125f}, {{{0, 0}, {10, 10}}, 0.25f, 0.25f},
        {{{0, 0}, {10, 10}}, 0.625f, 0.625f}, {{{0, 0}, {10, 10}}, 1.f, 1.f},
        {{{5, -3}, {40, 10}}, 0.25f, 0.25f},  {{{5, -3}, {40, 10}}, 0.5f, 0.5f},
        {{{5, -3}, {40, 10}}, 0.75f, 0.75f},  {{{5, -3}, {40, 10}}, 1.f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.box.size.x << "x" << c.box.size.y << " at " << c.amount);
        for (bool clockwise : {true, false}) {
            const std::vector<glm::vec2> fan = RadialFillFan(c.box, c.amount, clockwise);
            EXPECT_NEAR(FanArea(fan), c.share * c.box.size.x * c.box.size.y, 1e-3f);
            // The area alone could match with points outside the box, so each point is also held
            // to its bounds, with a little slack for rounding.
            for (glm::vec2 p : fan) {
                EXPECT_GE(p.x, c.box.min.x - 1e-4f);
                EXPECT_LE(p.x, c.box.max().x + 1e-4f);
                EXPECT_GE(p.y, c.box.min.y - 1e-4f);
                EXPECT_LE(p.y, c.box.max().y + 1e-4f);
            }
        }
    }
}

TEST(FillGeometry, RadialFillStartsStraightUpAndSweepsTheChosenWay) {
    const Rect box{{0, 0}, {20, 20}};
    for (bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise);
        // A fifth of a turn is 72 degrees, past the corner at 45 but short of the half turn where
        // points would return to the centre line x = 10.
        const std::vector<glm::vec2> fan = RadialFillFan(box, 0.2f, clockwise);
        // Stops here on a short fan, since the next lines index into it.
        ASSERT_GE(fan.size(), 3u);
        EXPECT_EQ(fan[0], box.center());
        EXPECT_NEAR(fan[1].x, 10.f, 1e-4f);
        EXPECT_NEAR(fan[1].y, 20.f, 1e-4f);
        for (size_t i = 2; i < fan.size(); ++i)
            EXPECT_TRUE(clockwise ? fan[i].x > 10.f : fan[i].x < 10.f) << "point " << i;
    }
    EXPECT_TRUE(RadialFillFan(box, 0.f, true).empty());
    // A box without width yields no fan even at a full amount.
    EXPECT_TRUE(RadialFillFan({{0, 0}, {0, 20}}, 1.f, true).empty());
}

}  // namespace
