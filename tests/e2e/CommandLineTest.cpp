// The executable as started from a shell: flags, the headless run, its data folder, and what it
// says about broken content.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/RunBinary.h"

namespace {

// Starts the built executable with chosen flags and judges it from outside, by exit code, printed
// text and the files it leaves in its data folder. Short runs go through e2e::Run; runs that need
// a deadline or a changed environment go through e2e::ChildProcess, whose Wait must return before
// the data folder is removed. Exit code 2 stands for a refused command line, 3 for a window
// without a display, 0 for success. Messages are matched as case-sensitive fragments, so an
// expected text may be cut short but must agree to the letter.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Both launches share one data folder, so the second one opens the store that the first created.
// The checks are EXPECTs, which let a failing test go on to the removal of the folder at the end.
TEST(CommandLine, HeadlessRunLoadsTheCatalogueAndCreatesTheStore) {
    const auto data = e2e::TempDir("data");
    const auto r =
        e2e::Run({"--headless", "--seconds", "2", "--data-dir", data.string(), "--seed", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.err, "[Maps/Map] : ")) << r.err;
    EXPECT_TRUE(Contains(r.err, " Map load !")) << r.err;
    EXPECT_TRUE(Contains(r.err, "[Monsters/Monster] : ")) << r.err;
    EXPECT_TRUE(Contains(r.err, "[EnemyTrainers/EnemyTrainer] : ")) << r.err;
    EXPECT_TRUE(Contains(r.err, "[Traders/Trader] : ")) << r.err;
    // Taking at most 16 bytes from position 0 cannot throw, even on an empty text; a store that is
    // too short simply fails the comparison below.
    const std::string header = e2e::Slurp(data / "prefs.sqlite3").substr(0, 16);
    // The length is passed because the signature ends in a zero byte. Built from the bare literal,
    // the string would stop there and hold 15 characters, never equal to the 16 read from the
    // file.
    EXPECT_EQ(header, std::string("SQLite format 3\0", 16)) << "the store is a SQLite database";

    // A second launch finds the first one's data.
    const auto again = e2e::Run({"--headless", "--seconds", "0.1", "--data-dir", data.string()});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    std::filesystem::remove_all(data);
}

TEST(CommandLine, HelpVersionAndUnknownFlags) {
    const auto help = e2e::Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(Contains(help.out, "--headless")) << help.out;
    EXPECT_TRUE(Contains(help.out, "--data-dir"));
    EXPECT_TRUE(Contains(help.out, "--schema")) << help.out;

    const auto version = e2e::Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(Contains(version.out, "cubetamer ")) << version.out;

    const auto bad = e2e::Run({"--no-such-flag"});
    EXPECT_EQ(bad.exitCode, 2);
    // The two streams are joined, so the flag may be named on either one.
    EXPECT_TRUE(Contains(bad.err + bad.out, "--no-such-flag")) << bad.err;

    const auto badNumber = e2e::Run({"--headless", "--seconds", "soon"});
    EXPECT_EQ(badNumber.exitCode, 2);
}

TEST(CommandLine, SchemaPrintsTheContentFormatAlone) {
    const auto r = e2e::Run({"--schema"});
    // An ASSERT, since parsing the output of a failed run would throw and hide the error text
    // shown here. The parse is itself a check: it throws on stray text before or after the JSON
    // document.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Standard output is the schema and nothing else: the build writes it to a file.
    const nlohmann::json schema = nlohmann::json::parse(r.out);
    EXPECT_EQ(schema["$schema"], "https://json-schema.org/draft/2020-12/schema");
    for (const char* def : {"node", "patch", "scene", "component", "Monster", "MeshRenderer"})
        EXPECT_TRUE(schema["$defs"].contains(def)) << def;
    EXPECT_EQ(schema["$defs"]["Monster"]["properties"]["hp"]["type"], "number");
}

TEST(CommandLine, NumbersOutOfRangeAndUnwritableFilesAreWrongCommandLines) {
    const auto dir = e2e::TempDir("flags");
    // A folder cannot be made below a file, whoever runs the test.
    std::ofstream(dir / "file") << "x";
    const std::string unwritable = (dir / "file" / "shot.png").string();
    // `args` ends with the rejected value, which labels a failure; `said` is a fragment that
    // standard error must contain.
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    // The values sit where number parsing tends to slip. 18446744073709551616 is 2^64, one above
    // the largest seed; 3000000000 does not fit a signed 32-bit integer; 1e400 is beyond a double.
    // "nan" makes every ordered comparison false, so a plain range test would not catch it, and
    // "0x10" is 16 to strtod. "Auto" shows that the word is case-sensitive.
    const std::vector<Case> cases = {
        {{"--headless", "--seconds", "-1"}, "--seconds: '-1' is out of range (0 to 86400)"},
        {{"--headless", "--seconds", "1e400"}, "--seconds: '1e400' is out of range (0 to 86400)"},
        {{"--headless", "--seconds", "nan"}, "--seconds: 'nan' is not a number"},
        {{"--headless", "--seconds", "0x10"}, "--seconds: '0x10' is not a number"},
        {{"--render-scale", "0x1"}, "--render-scale: '0x1' is not a render scale"},
        {{"--headless", "--seed", "-1"},
         "--seed: '-1' is out of range (0 to 18446744073709551615)"},
        {{"--headless", "--seed", "18446744073709551616"},
         "--seed: '18446744073709551616' is out of range"},
        {{"--bench-frames", "0"}, "--bench-frames: '0' is out of range (1 to 1000000)"},
        {{"--bench-frames", "3000000000"},
         "--bench-frames: '3000000000' is out of range (1 to 1000000)"},
        {{"--bench-frames", "2.5"}, "--bench-frames: '2.5' is not a whole number"},
        {{"--size", "20000x1170"},
         "--size: '20000x1170' is too large: at most 16384 pixels a side"},
        {{"--size", "540x99999999999999999999"}, "is too large: at most 16384 pixels a side"},
        {{"--render-scale", "0.2"},
         "--render-scale: '0.2' is not a render scale (0.25 to 1, or auto)"},
        {{"--render-scale", "1.01"}, "--render-scale: '1.01' is not a render scale"},
        {{"--render-scale", "nan"}, "--render-scale: 'nan' is not a render scale"},
        {{"--render-scale", "half"}, "--render-scale: 'half' is not a render scale"},
        {{"--render-scale", "Auto"}, "--render-scale: 'Auto' is not a render scale"},
        {{"--seconds", "1", "--screenshot", unwritable},
         "--screenshot: cannot write '" + unwritable + "'"},
    };
    for (const Case& c : cases) {
        // A copy takes the data folder flag, so `c.args.back()` below still names the bad value
        // and not the folder.
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", (dir / "data").string()});
        // A deadline: a number let through could make a run without an end.
        e2e::ChildProcess game(args);
        // A run still going after 30 seconds is killed with SIGKILL and comes back as 128 + 9 =
        // 137, which fails the exit code check.
        const e2e::Result r = game.Wait(30);
        EXPECT_EQ(r.exitCode, 2) << c.args.back() << ": " << r.err;
        EXPECT_TRUE(Contains(r.err, c.said)) << r.err;
        EXPECT_LT(std::count(r.err.begin(), r.err.end(), '\n'), 3) << "a short message: " << r.err;
    }
    // All the cases were given this same folder, so one look after the loop covers them all. It
    // has to come before the removal of `dir`.
    EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "nothing was started";
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, AWindowWithNoDisplayIsRefusedWithTheHeadlessHint) {
    const auto data = e2e::TempDir("data");
    // Without a display SDL would draw into memory, and the run would go on unseen.
    e2e::ChildProcess game({"--seconds", "1", "--data-dir", data.string()},
                           {{"DISPLAY", std::nullopt},
                            {"WAYLAND_DISPLAY", std::nullopt},
                            {"SDL_VIDEODRIVER", std::nullopt},
                            {"XDG_RUNTIME_DIR", std::nullopt}});
    const e2e::Result r = game.Wait(30);
    // Not 2, because the flags themselves are valid here and it is the surroundings that rule out
    // a window.
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_TRUE(Contains(r.err, "no display")) << r.err;
    EXPECT_TRUE(Contains(r.err, "use --headless")) << r.err;
    EXPECT_FALSE(Contains(r.err, "XDG_RUNTIME_DIR"))
        << "the display libraries' own complaints are for the debug log";

    // Whoever names an invisible driver on purpose gets it. (The GL driver keeps a few
    // allocations to the end of the process, which the sanitizer build would call our leaks.)
    e2e::ChildProcess chosen({"--seconds", "0.1", "--data-dir", data.string()},
                             {{"DISPLAY", std::nullopt},
                              {"WAYLAND_DISPLAY", std::nullopt},
                              {"SDL_VIDEODRIVER", "offscreen"},
                              {"ASAN_OPTIONS", "detect_leaks=0"}});
    // The exit code also proves that the run ended by itself, since a killed child would report
    // 137. Only after this wait may the data folder go: ChildProcess removes just its own output
    // folder.
    const e2e::Result offscreen = chosen.Wait(60);
    EXPECT_EQ(offscreen.exitCode, 0) << offscreen.err;
    std::filesystem::remove_all(data);
}

TEST(CommandLine, AMachineWithoutSoundSaysSoInOneLine) {
    const auto data = e2e::TempDir("data");
    // The drivers a desktop run tries, on whatever this machine has: with no sound card ALSA and
    // OpenAL Soft print their failed attempts unless they are kept for the debug log.
    e2e::ChildProcess game({"--headless", "--seconds", "0.1", "--data-dir", data.string()},
                           {{"ALSOFT_DRIVERS", "pulse,alsa"}, {"ALSOFT_LOGLEVEL", std::nullopt}});
    const e2e::Result r = game.Wait(30);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(Contains(r.err, "ALSA lib")) << r.err;
    EXPECT_FALSE(Contains(r.err, "AL lib")) << r.err;
    // Counts the occurrences of the prefix, each search starting one character after the last hit.
    // Exactly one is wanted: zero means the run kept silent about sound, two that it repeated
    // itself.
    size_t audioLines = 0;
    for (size_t at = r.err.find("[info] audio: "); at != std::string::npos;
         at = r.err.find("[info] audio: ", at + 1))
        ++audioLines;
    EXPECT_EQ(audioLines, 1u) << r.err;
    // Either wording passes, because the result depends on whether the machine running the test
    // has a sound output.
    EXPECT_TRUE(Contains(r.err, "[info] audio: output on '") ||
                Contains(r.err, "[info] audio: no sound output ("))
        << r.err;
    std::filesystem::remove_all(data);
}

TEST(CommandLine, WindowFlagsAreCheckedBeforeAnyWindowOpens) {
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    // The first five sizes are refused for their own value: 540x389 is wide enough but one pixel
    // short of the 390 minimum height. In the later cases the values are acceptable, such as
    // 540x1170 or 0.5, and it is the combination with a windowless or scripted run that is
    // refused.
    const std::vector<Case> cases = {
        {{"--size", "540"}, "'540' is not WIDTHxHEIGHT"},
        {{"--size", "0x100"}, "'0x100' is not WIDTHxHEIGHT"},
        {{"--size", "540x1170px"}, "'540x1170px' is not WIDTHxHEIGHT"},
        {{"--size", "1x1"}, "--size: '1x1' is too small to read: at least 180x390"},
        {{"--size", "540x389"}, "is too small to read"},
        {{"--headless", "--screenshot", "x.png"}, "need the window"},
        {{"--headless", "--bench-frames", "10"}, "need the window"},
        {{"--headless", "--render-scale", "0.5"},
         "--render-scale draws in the window: it cannot go with --headless"},
        {{"--autoplay", "1", "--render-scale", "auto"}, "it cannot go with --autoplay"},
        {{"--headless", "--size", "540x1170"}, "--size is the window's: it cannot go with --headless"},
        {{"--autoplay", "1", "--size", "540x1170"}, "--size is the window's: it cannot go with --autoplay"},
        {{"--autoplay", "1", "--seconds", "5"}, "--seconds stops a free run: it cannot go with --autoplay"},
        {{"--headless", "--script", __FILE__, "--seconds", "5"},
         "--seconds stops a free run: it cannot go with --script"},
    };
    for (const Case& c : cases) {
        const auto r = e2e::Run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.back();
        EXPECT_TRUE(Contains(r.err, c.said)) << r.err;
    }
}

// The same broken fixture is read twice, by a headless run and by --check-content, and both must
// fail and name the file. The field is given as a path into the JSON: index 0 is the first entry
// of `components`. Any nonzero code passes.
TEST(CommandLine, BrokenTemplateNamesItsFileAndFieldAndFails) {
    const auto data = e2e::TempDir("broken");
    const auto r = e2e::Run({"--headless", "--seconds", "1", "--data-dir", data.string(),
                             "--assets", std::string(CUBETAMER_FIXTURES) + "/broken"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(Contains(r.err, "Resources/Maps/Map1.json")) << r.err;
    EXPECT_TRUE(Contains(r.err, "/components/0/ignoreFirstMapRandom")) << r.err;
    EXPECT_TRUE(Contains(r.err, "expected a whole number")) << r.err;

    const auto check =
        e2e::Run({"--check-content", "--assets", std::string(CUBETAMER_FIXTURES) + "/broken"});
    EXPECT_NE(check.exitCode, 0);
    EXPECT_TRUE(Contains(check.err, "Resources/Maps/Map1.json")) << check.err;
    std::filesystem::remove_all(data);
}

// No --assets is given, so the check runs on the executable's default content; on failure its
// error text is shown.
TEST(CommandLine, ShippedContentIsSound) {
    const auto r = e2e::Run({"--check-content"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
