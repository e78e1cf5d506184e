// Where the player's files go: the override, an absolute XDG_DATA_HOME, then HOME, and the folder
// exists once resolved.
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

#include "tests/support/ScratchDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/DataFolder.h"

namespace fs = std::filesystem;

namespace {

// Checks which folder is chosen for the player's data and that it exists afterwards. DataFolderFor
// takes the override and both variables as arguments, so a table covers the rule without touching
// the environment or disk. ResolveDataFolder is tested against the real environment and file
// system, with ScopedEnv changing variables for one test and a scratch folder holding the results.
// Environment and working folder belong to the whole process, so each test puts back what it
// changed.
TEST(DataFolder, RuleTakesOverrideThenAbsoluteXdgThenHomeThenWorkingFolder) {
    struct Case {
        const char* name;
        std::optional<fs::path> overrideDir;
        // Null means the variable is not set; an empty string means set but empty. Both must give
        // the same folder.
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    const Case cases[] = {
        {"override wins over everything", fs::path("/games/ct"), "/xdg", "/home/p", "/games/ct"},
        {"relative override is kept as given", fs::path("saves"), "/xdg", "/home/p", "saves"},
        {"absolute xdg", std::nullopt, "/xdg", "/home/p", "/xdg/cubetamer"},
        {"relative xdg is ignored", std::nullopt, "xdg", "/home/p",
         "/home/p/.local/share/cubetamer"},
        {"empty xdg is ignored", std::nullopt, "", "/home/p", "/home/p/.local/share/cubetamer"},
        {"no xdg", std::nullopt, nullptr, "/home/p", "/home/p/.local/share/cubetamer"},
        {"relative xdg and no home", std::nullopt, "xdg", nullptr, "cubetamer-data"},
        {"nothing set", std::nullopt, nullptr, nullptr, "cubetamer-data"},
        {"empty home", std::nullopt, nullptr, "", "cubetamer-data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::DataFolderFor(c.overrideDir, c.xdg, c.home), c.expected) << c.name;
}

// Sets an environment variable for the scope, restoring what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        // Copied before setenv runs, because setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) _old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // A variable that was unset is removed again, not left behind as an empty one.
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // The pointer is kept, not the text, so the name must outlive this object; string literals do.
    const char* _name;
    std::optional<std::string> _old;
};

class DataFolderOnDisk : public ::testing::Test {
protected:
    // Removes the scratch folder itself, so a test sees the resolver create the whole path.
    void SetUp() override { fs::remove_all(root); }
    test_support::ScratchDir scratch{"datafolder"};
    // Initialised from scratch, so it must be declared after it.
    fs::path root = scratch.path();
};

TEST_F(DataFolderOnDisk, ResolvingFromTheEnvironmentCreatesTheFolderAndItsParents) {
    ScopedEnv xdg("XDG_DATA_HOME", (root / "xdg" / "data").string());
    const fs::path dir = engine::ResolveDataFolder(std::nullopt);
    EXPECT_EQ(dir, root / "xdg" / "data" / "cubetamer");
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(DataFolderOnDisk, OverrideIsCreatedAndTheEnvironmentIgnored) {
    ScopedEnv xdg("XDG_DATA_HOME", (root / "xdg").string());
    const fs::path dir = engine::ResolveDataFolder(root / "a" / "b");
    EXPECT_EQ(dir, root / "a" / "b");
    EXPECT_TRUE(fs::is_directory(dir));
    // This folder would exist if the variable had been used as well.
    EXPECT_FALSE(fs::exists(root / "xdg"));
}

TEST_F(DataFolderOnDisk, WithNeitherVariableTheWorkingFolderIsUsedWithAWarning) {
    ScopedEnv xdg("XDG_DATA_HOME", "");
    ScopedEnv home("HOME", "");
    // SetUp removed this folder, and it must exist before it can become the working folder.
    fs::create_directories(root);
    const fs::path before = fs::current_path();
    fs::current_path(root);
    test_support::LogCapture log;
    const fs::path dir = engine::ResolveDataFolder(std::nullopt);
    // From here the relative result no longer points below root, so the checks on disk spell out
    // the full path.
    fs::current_path(before);
    EXPECT_EQ(dir, fs::path("cubetamer-data"));
    EXPECT_TRUE(fs::is_directory(root / "cubetamer-data"));
    EXPECT_EQ(log.Count(spdlog::level::warn, "neither XDG_DATA_HOME nor HOME is set"), 1)
        << log.text(0);
    // The answer is relative, so the warning has to give the full path for the player to find the
    // files.
    EXPECT_EQ(log.Count(spdlog::level::warn, (root / "cubetamer-data").string()), 1);
}

}  // namespace
