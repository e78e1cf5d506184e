// The game's window on a desktop: the default size fits a display too small for it, in the same
// portrait shape; the window carries the game's icon and a minimum size its words stay legible
// at, as the window manager reads them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/e2e/RunBinary.h"
#include "tests/window/Picture.h"

namespace {

// What a command printed on its standard output.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST(DesktopWindow, TheDefaultSizeFitsASmallDisplayInItsShape) {
    const auto dir = e2e::TempDir("fit");
    const auto shot = dir / "small.png";
    // A display of its own, 900 pixels high: lower than the default window's 1170.
    const std::string command = "xvfb-run -a -s '-screen 0 800x900x24' " + std::string(CUBETAMER_BINARY) +
                                " --data-dir " + (dir / "data").string() + " --seconds 0.3 --screenshot " +
                                shot.string() + " --log-level warn 2>&1";
    const std::string said = Output(command);
    const window_test::Picture picture = window_test::Picture::Load(shot);
    ASSERT_GT(picture.height, 0) << said;
    EXPECT_LE(picture.height, 900);
    EXPECT_NEAR(double(picture.width) / picture.height, 540.0 / 1170.0, 0.01);
    std::filesystem::remove_all(dir);
}

TEST(DesktopWindow, TheWindowHasTheGamesIconAndALegibleMinimumSize) {
    const auto dir = e2e::TempDir("icon");
    const pid_t game = e2e::Spawn({"--data-dir", (dir / "data").string(), "--seconds", "2"}, dir / "out",
                                  dir / "err");
    std::string icon, hints;
    for (int i = 0; i < 60 && icon.find("Icon (") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        icon = Output("xprop -name 'Cube Tamer' _NET_WM_ICON 2>&1 | head -c 200");
        hints = Output("xprop -name 'Cube Tamer' WM_NORMAL_HINTS 2>&1");
    }
    int status = 0;
    waitpid(game, &status, 0);
    EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << icon;
    EXPECT_NE(hints.find("program specified minimum size: 180 by 390"), std::string::npos) << hints;
    std::filesystem::remove_all(dir);
}

}  // namespace
