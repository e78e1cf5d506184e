// Reading a script: every number is checked against the range its command accepts before play
// starts, and a wrong line is an error naming the file and the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Script.h"

namespace {

// Feeds short scripts to the parser as strings and checks either the error message or the commands
// that come back. ErrorOf serves the two tests of wrong scripts: it returns the message of a
// ScriptError, or an empty string when the script is accepted, which then fails against the
// expected text. The test of range edges calls the parser directly and reads the numbers out of
// the commands. Nothing is played; parsing alone has to find each error.
std::string ErrorOf(const std::string& text) {
    try {
        (void)app::ParseScriptText(text, "play.txt");
    } catch (const app::ScriptError& e) {
        return e.what();
    }
    return "";
}

TEST(Script, NumbersOutOfTheirCommandsRangeAreErrorsNamingTheLine) {
    // The error may be just the start of the message, so long range texts can be cut short, as in
    // 'a float from'.
    struct Case {
        const char* line;
        const char* error;
    };
    // Which message appears matters as much as the refusal. 1e400 is too large even for a double,
    // yet it counts as a number out of range, while nan is no number at all. The frame limit is a
    // day at 60 frames a second: 86400 * 60 = 5184000. -3.5e38 fits a double but lies just past
    // the largest float. After 'int' the rest of the line is one value, so '3 4' is refused as a
    // whole.
    const Case cases[] = {
        // Game time: from nothing to a day.
        {"wait 1e308", "play.txt:2: '1e308' is out of range: seconds from 0 to 86400"},
        {"wait 86400.5", "play.txt:2: '86400.5' is out of range: seconds from 0 to 86400"},
        {"wait -0.5", "play.txt:2: '-0.5' is out of range: seconds from 0 to 86400"},
        {"wait inf", "play.txt:2: 'inf' is out of range: seconds from 0 to 86400"},
        {"wait 1e400", "play.txt:2: '1e400' is out of range: seconds from 0 to 86400"},
        {"wait nan", "play.txt:2: 'nan' is not a number"},
        {"wait 1.5s", "play.txt:2: '1.5s' is not a number"},
        {"hold 86400.5", "play.txt:2: '86400.5' is out of range: seconds from 0 to 86400"},
        {"hold -1", "play.txt:2: '-1' is out of range: seconds from 0 to 86400"},
        // Frames: a whole count of at most a day's worth.
        {"frames 1e19", "play.txt:2: '1e19' is out of range: frames from 0 to 5184000"},
        {"frames 1e300", "play.txt:2: '1e300' is out of range: frames from 0 to 5184000"},
        {"frames 5184001", "play.txt:2: '5184001' is out of range: frames from 0 to 5184000"},
        {"frames -1", "play.txt:2: '-1' is out of range: frames from 0 to 5184000"},
        {"frames 2.5", "play.txt:2: '2.5' is not a whole number"},
        // The finger: finite, within a hundred screens; a drag's time as a wait's.
        {"down 1e9 10", "play.txt:2: '1e9' is out of range: pixels from -100000 to 100000"},
        {"down 10 -inf", "play.txt:2: '-inf' is out of range: pixels from -100000 to 100000"},
        {"move nan 10", "play.txt:2: 'nan' is not a number"},
        {"drag 1 1 1e9", "play.txt:2: '1e9' is out of range: seconds from 0 to 86400"},
        {"drag 1 1 -1", "play.txt:2: '-1' is out of range: seconds from 0 to 86400"},
        {"drag 1e300 1", "play.txt:2: '1e300' is out of range: pixels from -100000 to 100000"},
        // Stored values: a float finite in single precision, an int in 32 bits.
        {"set-pref X float 1e308",
         "play.txt:2: '1e308' is out of range: a float from -3.402823466e+38 to 3.402823466e+38"},
        {"set-pref X float -3.5e38", "play.txt:2: '-3.5e38' is out of range: a float from"},
        {"set-pref X float inf", "play.txt:2: 'inf' is out of range: a float from"},
        {"set-pref X float nan", "play.txt:2: 'nan' is not a number"},
        {"set-pref LEVEL1 int 2147483648",
         "play.txt:2: '2147483648' is out of range: an int from -2147483648 to 2147483647"},
        {"set-pref LEVEL1 int -2147483649",
         "play.txt:2: '-2147483649' is out of range: an int from -2147483648"},
        {"set-pref LEVEL1 int 1e19", "play.txt:2: '1e19' is out of range: an int from"},
        {"set-pref LEVEL1 int 3.5", "play.txt:2: '3.5' is not a whole number"},
        {"set-pref LEVEL1 int 3 4", "play.txt:2: '3 4' is not a number"},
    };
    for (const Case& c : cases) {
        // The line after a good one, so that the error names the right line.
        const std::string error = ErrorOf(std::string("wait 0.5\n") + c.line + "\n");
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix. An empty error gives npos and fails.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.line << " gave: " << error;
    }
}

TEST(Script, NumbersAtTheEdgesOfTheirRangesAreKept) {
    // One command on each line, with no blank lines or comments, so that command i stands on line
    // i + 1; the loop at the end relies on this.
    const auto commands = app::ParseScriptText(
        "wait 86400\nwait 0\nframes 5184000\nframes 0\ndown -100000 100000\nmove 0.5 1e-400\n"
        "drag 100000 -100000 86400\ndrag 3 4\nset-pref A int -2147483648\nset-pref B int "
        "2147483647\n"
        "set-pref C float 3.4028234e38\nset-pref D float -1e-50\nset-pref E int 1e3\n",
        "play.txt");
    ASSERT_EQ(commands.size(), 13u);
    // The meaning of the three numbers depends on the command: a wait has its seconds in a, a
    // finger command has x and y in a and b, a drag has its time in c, and a numeric set-pref has
    // its value in a.
    const auto at = [&](size_t i) {
        return std::vector<double>{commands[i].a, commands[i].b, commands[i].c};
    };
    EXPECT_EQ(at(0)[0], 86400.0);
    EXPECT_EQ(at(1)[0], 0.0);
    EXPECT_EQ(at(2)[0], 5184000.0);
    // A 'down' has no time of its own, but c still holds the 0.25 that a drag without a time gets,
    // so it belongs in the comparison.
    EXPECT_EQ(at(4), (std::vector<double>{-100000.0, 100000.0, 0.25}));
    EXPECT_EQ(at(5)[1], 0.0) << "a number too small to tell from 0 is 0";
    EXPECT_EQ(at(6), (std::vector<double>{100000.0, -100000.0, 86400.0}));
    EXPECT_EQ(at(7)[2], 0.25) << "a drag's default time";
    // Both int limits are compared exactly, which works because a double holds every 32-bit int
    // without rounding.
    EXPECT_EQ(at(8)[0], -2147483648.0) << "the smallest int is an int";
    EXPECT_EQ(at(9)[0], 2147483647.0);
    // The command keeps a double, so the value is narrowed to float before it is compared.
    EXPECT_FLOAT_EQ(static_cast<float>(at(10)[0]), 3.4028234e38f);
    // A whole number may be written with an exponent: 1e3 is accepted as the int 1000.
    EXPECT_EQ(at(12)[0], 1000.0);
    for (size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(commands[i].line, static_cast<int>(i) + 1);
}

TEST(Script, WrongWordsAreErrorsNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\n# fine\nfly away\n", "play.txt:3: unknown command 'fly'"},
        {"\nframes\n", "play.txt:2: 'frames' takes 1 argument(s), got 0"},
        {"drag 1\n", "play.txt:1: 'drag' takes 2 to 3 argument(s), got 1"},
        {"hold\n", "play.txt:1: 'hold' takes 1 argument(s), got 0"},
        {"set-pref LEVEL1 long 3\n",
         "play.txt:1: unknown value type 'long' (int, float or string)"},
        {"wait soon\n", "play.txt:1: 'soon' is not a number"},
        {"wait 0x10\n", "play.txt:1: '0x10' is not a number"},
    };
    // The full message must match here, not just its start.
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

}  // namespace
