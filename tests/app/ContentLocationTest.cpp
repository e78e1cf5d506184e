// Finding the content: the --assets flag first, then an installed layout beside the binary, then
// the build tree's compiled-in folders; the rendered sounds follow the layout that was found.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/ContentLocation.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a scratch folder of its own process, named with the process id so that test
// binaries running at the same time do not disturb each other.
class ContentLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        _root = fs::temp_directory_path() /
                ("cubetamer-content-location-" + std::to_string(::getpid()));
        // A run that was killed never reached TearDown, and process ids are reused, so leftovers
        // are cleared first.
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override { fs::remove_all(_root); }

    // Makes each folder (or, ending in '*', a plain file) below the scratch root.
    void Make(const std::vector<std::string>& entries) {
        // Taken by value because the '*' marker is stripped from the copy.
        for (std::string e : entries) {
            if (!e.empty() && e.back() == '*') {
                e.pop_back();
                // Opening an output stream creates the file but not its folders, so the parent has
                // to exist first.
                fs::create_directories((_root / e).parent_path());
                std::ofstream(_root / e) << "not a folder";
            } else {
                fs::create_directories(_root / e);
            }
        }
    }

    fs::path _root;
};

// Each row builds a small tree and states which folders must win. Assets and sounds are expected
// separately, because the flag replaces only the assets while the sounds still come from the
// install or the build tree.
TEST_F(ContentLocationTest, FlagThenInstalledLayoutThenBuildTree) {
    struct Case {
        const char* what;
        std::vector<std::string> tree;    // what exists below the scratch root
        const char* executable;           // "" when the binary's path is unknown
        std::optional<std::string> flag;  // --assets
        const char* assets;               // expected, relative to the scratch root
        // Empty means that no sound folder may be reported at all, not that it goes unchecked.
        std::optional<std::string> generated;
    };
    const Case cases[] = {
        {"the build tree's binary plays the source tree",
         {"src/assets", "build/generated", "build/app"},
         "build/app/cubetamer",
         std::nullopt,
         "src/assets",
         "build/generated"},
        {"no sounds were rendered: no overlay",
         {"src/assets", "build/app"},
         "build/app/cubetamer",
         std::nullopt,
         "src/assets",
         std::nullopt},
        {"an installed binary plays the content installed beside it",
         {"src/assets", "build/generated", "opt/ct/bin", "opt/ct/share/cubetamer/assets",
          "opt/ct/share/cubetamer/generated"},
         "opt/ct/bin/cubetamer",
         std::nullopt,
         "opt/ct/share/cubetamer/assets",
         "opt/ct/share/cubetamer/generated"},
        {"an install without sounds does not borrow the build tree's",
         {"src/assets", "build/generated", "opt/ct/bin", "opt/ct/share/cubetamer/assets"},
         "opt/ct/bin/cubetamer",
         std::nullopt,
         "opt/ct/share/cubetamer/assets",
         std::nullopt},
        {"a data folder without assets/ is no install",
         {"src/assets", "build/generated", "opt/ct/bin", "opt/ct/share/cubetamer/generated"},
         "opt/ct/bin/cubetamer",
         std::nullopt,
         "src/assets",
         "build/generated"},
        {"assets that are a file are no install",
         {"src/assets", "build/generated", "opt/ct/bin", "opt/ct/share/cubetamer/assets*"},
         "opt/ct/bin/cubetamer",
         std::nullopt,
         "src/assets",
         "build/generated"},
        {"the flag wins over an install and keeps its sounds",
         {"mine", "opt/ct/bin", "opt/ct/share/cubetamer/assets", "opt/ct/share/cubetamer/generated",
          "build/generated"},
         "opt/ct/bin/cubetamer",
         "mine",
         "mine",
         "opt/ct/share/cubetamer/generated"},
        {"the flag wins over the build tree and keeps its sounds",
         {"mine", "src/assets", "build/generated", "build/app"},
         "build/app/cubetamer",
         "mine",
         "mine",
         "build/generated"},
        {"an unknown binary path plays the build tree",
         {"src/assets", "build/generated"},
         "",
         std::nullopt,
         "src/assets",
         "build/generated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one root, so it is emptied each time; otherwise an install made by an
        // earlier row would be found by a later one.
        fs::remove_all(_root);
        Make(c.tree);
        // The first path is relative to the binary's folder: from opt/ct/bin, ../share/cubetamer
        // leads to opt/ct/share/cubetamer. The other two are absolute, as compiled-in folders are.
        const app::ContentLayout layout{"../share/cubetamer", _root / "src/assets",
                                        _root / "build/generated"};
        // Joining the root with an empty string would give the root with a trailing slash, not an
        // empty path, so the unknown binary is built separately. The binary file itself is never
        // made; only its folder is, in the rows that list it.
        const fs::path executable = *c.executable ? _root / c.executable : fs::path();
        std::optional<fs::path> flag;
        if (c.flag) flag = _root / *c.flag;
        const app::ContentLocation found = app::LocateContent(flag, executable, layout);
        // Paths compare element by element without touching the disk, so a result still holding
        // bin/../share would fail although it names the same folder.
        EXPECT_EQ(found.assets, _root / c.assets);
        if (c.generated) {
            // Must stop the test on failure, since the next line dereferences the optional.
            ASSERT_TRUE(found.generated.has_value());
            EXPECT_EQ(*found.generated, _root / *c.generated);
        } else {
            // The message is only evaluated when the check fails, which is when there is a value
            // to print.
            EXPECT_FALSE(found.generated.has_value()) << found.generated->string();
        }
    }
}

TEST(RunningExecutable, NamesThisVeryBinary) {
    const fs::path self = app::RunningExecutable();
    ASSERT_TRUE(self.is_absolute()) << self;
    // Compares the files themselves rather than their spelling, since /proc/self/exe is a link
    // that Linux keeps to the running binary.
    EXPECT_TRUE(fs::equivalent(self, "/proc/self/exe"));
}

}  // namespace
