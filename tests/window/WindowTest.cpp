// The game in its window, as a player meets it: pictures of the home screen and of a level,
// the window size flag, the frame-time report.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "tests/e2e/RunBinary.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    static Picture Load(const std::filesystem::path& file) {
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
        if (!data) return p;
        p.rgb.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
        stbi_image_free(data);
        return p;
    }
    size_t pixels() const { return rgb.size() / 3; }
    // Distinct colours, coarsely quantised: a blank or single-colour frame has a handful.
    size_t Colours() const {
        std::set<int> seen;
        for (size_t i = 0; i < pixels(); ++i)
            seen.insert((rgb[i * 3] >> 3) << 10 | (rgb[i * 3 + 1] >> 3) << 5 | (rgb[i * 3 + 2] >> 3));
        return seen.size();
    }
    // Share of pixels that differ clearly from the same pixel of `other`.
    double DifferenceFrom(const Picture& other) const {
        size_t differing = 0;
        for (size_t i = 0; i < pixels(); ++i) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(int(rgb[i * 3 + c]) - int(other.rgb[i * 3 + c]));
            if (d > 30) ++differing;
        }
        return double(differing) / double(pixels());
    }
};

std::filesystem::path WriteScript(const std::filesystem::path& dir, const std::string& text) {
    const auto file = dir / "play.script";
    std::ofstream(file) << text;
    return file;
}

TEST(Window, HomeAndLevelArePicturesOfTheirOwn) {
    const auto dir = e2e::TempDir("window");
    const auto home = dir / "home.png", level = dir / "level.png";
    const auto script = WriteScript(dir, "wait 1\nscreenshot " + home.string() +
                                             "\ntap bPlay\nwait 2\nscreenshot " + level.string() + "\nquit\n");
    const e2e::Result r = e2e::Run({"--data-dir", (dir / "data").string(), "--script", script.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const Picture a = Picture::Load(home), b = Picture::Load(level);
    ASSERT_EQ(a.width, 540) << r.err;
    ASSERT_EQ(a.height, 1170);
    ASSERT_EQ(b.width, 540);
    ASSERT_EQ(b.height, 1170);
    EXPECT_GT(a.Colours(), 40u) << "the home screen looks blank";
    EXPECT_GT(b.Colours(), 40u) << "the level looks blank";
    EXPECT_GT(a.DifferenceFrom(b), 0.05) << "home and level look alike";
}

TEST(Window, AReadyEggWobblesOnTheHomeScreen) {
    const auto dir = e2e::TempDir("window");
    const auto setup = WriteScript(dir, "set-pref hasEgg1 int 2\nquit\n");
    ASSERT_EQ(e2e::Run({"--headless", "--data-dir", (dir / "data").string(), "--script",
                        setup.string()}).exitCode, 0);
    const auto a = dir / "a.png", b = dir / "b.png";
    // A quarter of a second apart: half a swing of the egg picture.
    const auto script = WriteScript(dir, "wait 1\nscreenshot " + a.string() + "\nwait 0.25\nscreenshot " +
                                             b.string() + "\nquit\n");
    const e2e::Result r = e2e::Run({"--data-dir", (dir / "data").string(), "--script", script.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Picture p = Picture::Load(a), q = Picture::Load(b);
    ASSERT_EQ(p.width, 540) << r.err;
    // The egg button's corner of the screen (top left): its picture turns.
    size_t differing = 0;
    for (int y = 25; y < 125; ++y)
        for (int x = 20; x < 120; ++x) {
            const size_t i = (static_cast<size_t>(y) * 540 + static_cast<size_t>(x)) * 3;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(int(p.rgb[i + c]) - int(q.rgb[i + c]));
            if (d > 60) ++differing;
        }
    EXPECT_GT(differing, 150u) << "the egg picture stands still";
}

TEST(Window, SizeFlagSetsTheWindowAndThePicture) {
    const auto dir = e2e::TempDir("window");
    const auto shot = dir / "small.png";
    const e2e::Result r = e2e::Run({"--data-dir", (dir / "data").string(), "--size", "360x780", "--seconds", "0.5",
                                    "--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Picture p = Picture::Load(shot);
    EXPECT_EQ(p.width, 360);
    EXPECT_EQ(p.height, 780);
}

TEST(Window, BenchFramesReportsTheMedianAndThe95thPercentile) {
    const auto dir = e2e::TempDir("window");
    const e2e::Result r = e2e::Run({"--data-dir", (dir / "data").string(), "--bench-frames", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(frames 30 at 540x1170 .*median [0-9.]+ ms, p95 [0-9.]+ ms)")))
        << r.out;
}

}  // namespace
