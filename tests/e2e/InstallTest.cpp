// The game installed as a desktop program: `cmake --install` of this build into a scratch prefix
// puts the binary, its content, the rendered sounds, the menu entry and the icons where a desktop
// looks for them, and the installed binary plays its own copy of the content from any working
// folder, also after the whole prefix is moved.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "tests/e2e/RunBinary.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// Runs `command` through the shell in `folder`; the exit code and both outputs.
e2e::Result Shell(const std::string& command, const fs::path& folder) {
    const fs::path out = folder.parent_path() / "shell.out",
                   err = folder.parent_path() / "shell.err";
    const std::string line =
        "cd " + Quoted(folder) + " && " + command + " >" + Quoted(out) + " 2>" + Quoted(err);
    const int status = std::system(line.c_str());
    e2e::Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = e2e::Slurp(out);
    r.err = e2e::Slurp(err);
    return r;
}

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntry(const fs::path& file) {
    std::map<std::string, std::string> keys;
    std::istringstream in(e2e::Slurp(file));
    std::string line, group;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            group = line;
            continue;
        }
        const size_t eq = line.find('=');
        if (group == "[Desktop Entry]" && eq != std::string::npos)
            keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        _scratch = e2e::TempDir("install");
        _prefix = _scratch / "prefix";
        fs::create_directories(_scratch / "elsewhere");
        // cmake --install writes its manifest into the build folder: one install at a time, as
        // ctest runs the cases of this suite side by side.
        const int lock = ::open((fs::path(CUBETAMER_BUILD_DIR) / "install-test.lock").c_str(),
                                O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        if (lock >= 0) ::flock(lock, LOCK_EX);
        const e2e::Result r =
            Shell(Quoted(CUBETAMER_CMAKE) + " --install " + Quoted(CUBETAMER_BUILD_DIR) +
                      " --prefix " + Quoted(_prefix),
                  _scratch / "elsewhere");
        if (lock >= 0) ::close(lock);
        _installed = r.exitCode == 0;
        if (!_installed) std::cerr << r.out << r.err;
    }
    static void TearDownTestSuite() { fs::remove_all(_scratch); }
    void SetUp() override { ASSERT_TRUE(_installed) << "cmake --install failed"; }

    // The installed game, headless, from a working folder that holds nothing of the game's.
    static e2e::Result Play(const fs::path& prefix, const std::string& args) {
        const fs::path data = _scratch / "data";
        return Shell(Quoted(prefix / "bin/cubetamer") + " --headless --seconds 0.2 --data-dir " +
                         Quoted(data) + " --log-level debug " + args,
                     _scratch / "elsewhere");
    }

    static inline fs::path _scratch, _prefix;
    static inline bool _installed = false;
};

TEST_F(Install, TheInstalledBinaryPlaysItsOwnContentFromAnyFolder) {
    const e2e::Result r = Play(_prefix, "");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path data = _prefix / "share/cubetamer";
    EXPECT_NE(r.err.find("content: " + (data / "assets").string() +
                         " (generated: " + (data / "generated").string() + ")"),
              std::string::npos)
        << r.err;
    // Every monster's cry is a rendered sound: the check passes only with the installed overlay.
    const e2e::Result check = Play(_prefix, "--check-content");
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_NE(check.err.find("content is sound"), std::string::npos) << check.err;
}

TEST_F(Install, AMovedPrefixStillFindsItsContent) {
    const fs::path moved = _scratch / "moved";
    fs::rename(_prefix, moved);
    const e2e::Result r = Play(moved, "");
    fs::rename(moved, _prefix);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("content: " + (moved / "share/cubetamer/assets").string()),
              std::string::npos)
        << r.err;
}

TEST_F(Install, TheInstalledCopyIsWhatLoadsNotTheSourceTree) {
    // Broken only in the installed copy: the run must fail on it, naming the file.
    const fs::path main = _prefix / "share/cubetamer/assets/Scenes/Main.json";
    const std::string good = e2e::Slurp(main);
    std::ofstream(main, std::ios::trunc) << "{ not json";
    const e2e::Result r = Play(_prefix, "");
    std::ofstream(main, std::ios::trunc) << good;
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Main.json"), std::string::npos) << r.err;
}

TEST_F(Install, TheFlagStillChoosesTheContent) {
    const e2e::Result r = Play(_prefix, "--assets " + Quoted(CUBETAMER_ASSETS));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("content: " + std::string(CUBETAMER_ASSETS) +
                         " (generated: " + (_prefix / "share/cubetamer/generated").string() + ")"),
              std::string::npos)
        << r.err;
}

TEST_F(Install, TheMenuEntryStartsTheInstalledBinaryByItsFullPath) {
    const fs::path entry = _prefix / "share/applications/cubetamer.desktop";
    ASSERT_TRUE(fs::is_regular_file(entry));
    const auto keys = DesktopEntry(entry);
    const std::map<std::string, std::string> expected = {
        {"Type", "Application"},
        {"Name", "Cube Tamer"},
        {"Exec", "\"" + (_prefix / "bin/cubetamer").string() + "\""},
        {"Icon", "cubetamer"},
        {"Categories", "Game;"},
        {"Terminal", "false"}};
    for (const auto& [key, value] : expected) {
        ASSERT_TRUE(keys.count(key)) << key;
        EXPECT_EQ(keys.at(key), value) << key;
    }
    // Quoted, so a prefix with a space starts too; off the PATH, it starts all the same.
    const std::string exec = keys.at("Exec");
    EXPECT_TRUE(fs::is_regular_file(exec.substr(1, exec.size() - 2)));
}

TEST_F(Install, TheIconIsDrawnInEachSizeWithClearCornersAndAFullMiddle) {
    for (const int size : {64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string side = std::to_string(size);
        const fs::path png =
            _prefix / "share/icons/hicolor" / (side + "x" + side) / "apps/cubetamer.png";
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr) << png;
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
        EXPECT_EQ(channels, 4);
        auto alpha = [&](int x, int y) { return pixels[(y * w + x) * 4 + 3]; };
        // A rounded square: its corners show the desktop, its middle is opaque.
        EXPECT_EQ(alpha(0, 0), 0);
        EXPECT_EQ(alpha(w - 1, h - 1), 0);
        EXPECT_EQ(alpha(w / 2, h / 2), 255);
        EXPECT_EQ(alpha(w / 2, 0), 0);         // the margin
        EXPECT_EQ(alpha(w / 2, h / 10), 255);  // the edge inside it
        stbi_image_free(pixels);
    }
}

}  // namespace
