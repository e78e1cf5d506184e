// The game in its window, as a player meets it: pictures of the home screen and of a level,
// the team button showing a monster's portrait, the window size flag, the portrait picture kept
// between bars in a window of another shape, the frame-time report.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>


#include "tests/e2e/RunBinary.h"
#include "tests/window/Picture.h"

namespace {

using window_test::Picture;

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

// Pixels inside `rect` ([x, y, w, h] in screen pixels from the bottom-left, as the dump gives
// it) whose colour is close to `rgb`, as a share of the pixels there.
double ShareOfColour(const Picture& p, const nlohmann::json& rect, glm::ivec3 rgb) {
    const int x0 = int(rect[0].get<float>()), w = int(rect[2].get<float>());
    const int h = int(rect[3].get<float>()), top = p.height - int(rect[1].get<float>()) - h;
    size_t near = 0, all = 0;
    for (int y = std::max(top, 0); y < std::min(top + h, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x0 + w, p.width); ++x) {
            const size_t i = (size_t(y) * size_t(p.width) + size_t(x)) * 3;
            const glm::vec3 px(p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]);
            ++all;
            const float length = glm::length(px);
            if (length > 1.f && glm::dot(px, glm::vec3(rgb)) / (length * glm::length(glm::vec3(rgb))) > 0.99f)
                ++near;
        }
    return all ? double(near) / double(all) : 0.0;
}

TEST(Window, TheTeamButtonShowsThePortraitDrawnFromItsMonster) {
    // Sproutling painted blue: only a portrait drawn from the template itself can be blue.
    const auto content = e2e::TempDir("content");
    std::filesystem::copy(CUBETAMER_ASSETS, content, std::filesystem::copy_options::recursive);
    const auto monster = content / "Resources/Monsters/Monster0.json";
    std::string text = e2e::Slurp(monster);
    for (size_t at; (at = text.find("#66bb6aff")) != std::string::npos;) text.replace(at, 9, "#3050e0ff");
    std::ofstream(monster, std::ios::trunc) << text;

    const auto dir = e2e::TempDir("window");
    const std::vector<std::string> common = {"--data-dir", (dir / "data").string(), "--assets", content.string()};
    auto args = common;
    args.insert(args.end(), {"--headless", "--script",
                             WriteScript(dir, "set-pref MONSTERS1 string [0,3,-1,-1,-1]\nquit\n").string()});
    ASSERT_EQ(e2e::Run(args).exitCode, 0) << "storing the team";
    const auto shot = dir / "team.png";
    args = common;
    args.insert(args.end(), {"--script", WriteScript(dir, "tap bPlay\nwait 0.7\ndown 270 585\n"
                                                          "point-at Step0/Sproutling\nup\nwait 1.6\ndump\n"
                                                          "screenshot " + shot.string() + "\nquit\n")
                                             .string()});
    const e2e::Result r = e2e::Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json dump = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    const auto& buttons = dump["buttons"];
    ASSERT_GE(buttons.size(), 2u) << r.out;
    ASSERT_EQ(buttons[0]["icon"], "portrait") << "Sproutling is out fighting: " << r.out;
    ASSERT_NE(buttons[1]["icon"], "portrait");

    const Picture p = Picture::Load(shot);
    ASSERT_EQ(p.width, 540) << r.err;
    const glm::ivec3 blue(0x30, 0x50, 0xe0);
    EXPECT_GT(ShareOfColour(p, buttons[0]["rect"], blue), 0.05) << "the portrait in slot 0";
    EXPECT_LT(ShareOfColour(p, buttons[1]["rect"], blue), 0.01) << "a capture cube in slot 1";
    std::filesystem::remove_all(content);
    std::filesystem::remove_all(dir);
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

// Share of the pixels in columns [x0, x1) that are black.
double BlackShare(const Picture& p, int x0, int x1) {
    size_t black = 0, all = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t i = (size_t(y) * size_t(p.width) + size_t(x)) * 3;
            black += p.rgb[i] + p.rgb[i + 1] + p.rgb[i + 2] == 0 ? 1 : 0;
            ++all;
        }
    return all ? double(black) / double(all) : 0.0;
}

TEST(Window, ASquareWindowShowsThePortraitPictureBetweenBarsAndItsButtonsStillWork) {
    const auto dir = e2e::TempDir("window");
    const auto shot = dir / "square.png";
    const auto script = WriteScript(
        dir, "wait 1\ntap bPlay\nwait 1\ndump\nscreenshot " + shot.string() + "\nquit\n");
    const e2e::Result r = e2e::Run(
        {"--data-dir", (dir / "data").string(), "--size", "900x900", "--script", script.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json dump = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    EXPECT_EQ(dump["state"], "Playing") << "the tap on bPlay started the level";
    // The game's screen is the picture: the team's buttons are laid out across its 415 pixels.
    ASSERT_FALSE(dump["buttons"].empty()) << r.out;
    float right = 0;
    for (const auto& b : dump["buttons"])
        right = std::max(right, b["rect"][0].get<float>() + b["rect"][2].get<float>());
    EXPECT_GT(right, 300.f);
    EXPECT_LE(right, 416.f);

    const Picture p = Picture::Load(shot);
    ASSERT_EQ(p.width, 900) << r.err;
    ASSERT_EQ(p.height, 900);
    // The picture is 415 pixels wide from x = 242: black bars either side, the level between.
    EXPECT_EQ(BlackShare(p, 0, 242), 1.0) << "the left bar";
    EXPECT_EQ(BlackShare(p, 657, 900), 1.0) << "the right bar";
    EXPECT_LT(BlackShare(p, 242, 657), 0.2) << "the level fills the picture";
    std::filesystem::remove_all(dir);
}

TEST(Window, BenchFramesReportsTheMedianThe95thPercentileAndTheRenderScale) {
    const auto dir = e2e::TempDir("window");
    const e2e::Result r = e2e::Run({"--data-dir", (dir / "data").string(), "--bench-frames", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Too few frames to judge: the chosen scale is still the full one.
    EXPECT_TRUE(std::regex_search(
        r.out,
        std::regex(
            R"(frames 30 at 540x1170 .*median [0-9.]+ ms, p95 [0-9.]+ ms, render scale 1\.00 \(auto\)\n)")))
        << r.out;
    const e2e::Result fixed = e2e::Run(
        {"--data-dir", (dir / "data").string(), "--bench-frames", "5", "--render-scale", "0.7"});
    ASSERT_EQ(fixed.exitCode, 0) << fixed.err;
    EXPECT_TRUE(std::regex_search(fixed.out, std::regex(R"(frames 5 at .*, render scale 0\.70\n)")))
        << fixed.out;
    std::filesystem::remove_all(dir);
}

// Pixels of the rows [y0, y1) that differ at all between `a` and `b`.
size_t Differing(const Picture& a, const Picture& b, int y0, int y1) {
    size_t n = 0;
    for (size_t i = size_t(y0) * size_t(a.width) * 3; i < size_t(y1) * size_t(a.width) * 3; i += 3)
        n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    return n;
}

// Of the near-white pixels of `a` in the rows [y0, y1), the share that are near white in `b`.
double WhiteKept(const Picture& a, const Picture& b, int y0, int y1) {
    const auto white = [](const Picture& p, size_t i) {
        return p.rgb[i] > 230 && p.rgb[i + 1] > 230 && p.rgb[i + 2] > 230;
    };
    size_t inA = 0, inBoth = 0;
    for (size_t i = size_t(y0) * size_t(a.width) * 3; i < size_t(y1) * size_t(a.width) * 3; i += 3)
        if (white(a, i)) {
            ++inA;
            inBoth += white(b, i);
        }
    return inA ? double(inBoth) / double(inA) : 0.0;
}

TEST(Window, AtHalfTheRenderScaleTheWorldSoftensAndTheInterfaceStaysCrisp) {
    const auto dir = e2e::TempDir("window");
    const auto level = [&](const std::vector<std::string>& scale) {
        const auto shot = dir / ("level" + std::to_string(scale.size()) + ".png");
        std::vector<std::string> args = {
            "--data-dir", (dir / "data").string(), "--script",
            WriteScript(dir, "tap bPlay\nwait 2\nscreenshot " + shot.string() + "\nquit\n")
                .string()};
        args.insert(args.end(), scale.begin(), scale.end());
        const e2e::Result r = e2e::Run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return Picture::Load(shot);
    };
    // A script draws at full size unless told otherwise.
    const Picture full = level({}), half = level({"--render-scale", "0.5"});
    ASSERT_EQ(full.width, 540);
    ASSERT_EQ(half.width, 540);
    ASSERT_EQ(half.height, 1170);
    EXPECT_GT(half.Colours(), 40u) << "the world is missing";
    EXPECT_GT(half.Brightness(300, 1000), 60.0) << "the world is dark";
    EXPECT_GT(Differing(full, half, 0, 1170), 1000u) << "the world was drawn at full size";
    EXPECT_LT(full.DifferenceFrom(half), 0.05) << "not the same level";
    // The letters of the title and of the team bar's buttons: where they are solid white at full
    // size they still are (only their edges let the world through).
    for (const auto& [y0, y1] : {std::pair{20, 65}, std::pair{1045, 1170}}) {
        SCOPED_TRACE(y0);
        EXPECT_GT(full.White(y0, y1), 400u);
        EXPECT_GT(WhiteKept(full, half, y0, y1), 0.97) << "the letters are blurred";
        EXPECT_GT(WhiteKept(half, full, y0, y1), 0.97);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
