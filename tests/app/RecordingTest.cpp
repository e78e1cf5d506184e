// The recording file: what is written reads back the same (frames, fingers, store writes and
// dumps in their order), a damaged line is an error naming its line, and two dumps are compared
// down to the first key that differs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Recording.h"

namespace {

using app::RecordedAction;
using app::Recording;
using engine::TouchPhase;

// Builds one small recording as text in memory and checks the reader against it. Header and
// Written make the sample, Read parses it through a string stream, and ErrorOf turns a
// RecordingError into its message. The round-trip test compares the parsed sample with the values
// put in, while the killed-run and damaged-line tests cut or edit the same text, so a change to
// the sample reaches all three. The comparison of dumps stands apart and works on JSON values
// built in its own test.
app::RecordingHeader Header() {
    app::RecordingHeader h;
    h.game = "0.1.0";
    h.content = "0123456789abcdef";
    h.seed = 18446744073709551615ull;  // the largest seed survives the text
    h.width = 540;
    h.height = 1170;
    // One pref of each value type. The string holds a space and quotes, which have to survive in a
    // file read line by line. 0.3f is not exactly 0.3: it is written as 0.30000001192092896, the
    // text one of the damaged-line cases searches for.
    h.prefs = {
        {"LEVEL1", "int", 3}, {"NAME", "string", "two words \"quoted\""}, {"VOL", "float", 0.3f}};
    return h;
}

std::string Written() {
    std::ostringstream out;
    app::RecordingWriter w(out, Header());
    w.Frame(1.f / 60.f, {});
    // Two fingers in one frame, one with an id far from 0. The coordinate 1/3 reads back equal
    // only if enough digits are written.
    w.Frame(0.0123456789f, {{0, TouchPhase::Began, {270.25f, 585.f}},
                            {1000, TouchPhase::Moved, {1.f / 3.f, -2.f}}});
    w.Pref({"SOUND", "int", 0});
    w.Dump();
    w.Screen(600, 1300);
    w.Focus(false);
    // A frame behind the actions makes their place testable: they must read back as after 2
    // frames, not after all 3.
    w.Frame(1.f / 3.f,
            {{0, TouchPhase::Ended, {271.f, 586.f}}, {1000, TouchPhase::Canceled, {0.f, 0.f}}});
    w.End({{"time", 0.5}, {"state", "Menu"}});
    return out.str();
}

Recording Read(const std::string& text) {
    std::istringstream in(text);
    return app::ReadRecording(in, "run.rec");
}

// An empty result means the text was read without an error, so a damaged line that is accepted
// fails against its expected message. An exception of another type is not caught here and fails
// the test.
std::string ErrorOf(const std::string& text) {
    try {
        (void)Read(text);
    } catch (const app::RecordingError& e) {
        return e.what();
    }
    return "";
}

TEST(Recording, WhatIsWrittenReadsBackTheSame) {
    const Recording r = Read(Written());
    EXPECT_EQ(r.header.game, "0.1.0");
    EXPECT_EQ(r.header.content, "0123456789abcdef");
    EXPECT_EQ(r.header.seed, 18446744073709551615ull);
    EXPECT_EQ(r.header.width, 540);
    EXPECT_EQ(r.header.height, 1170);
    EXPECT_EQ(r.header.prefs, Header().prefs);

    ASSERT_EQ(r.frames.size(), 3u);
    // Exactly the floats written: a replay ticks with the very same steps.
    EXPECT_EQ(r.frames[0].dt, 1.f / 60.f);
    EXPECT_EQ(r.frames[1].dt, 0.0123456789f);
    EXPECT_EQ(r.frames[2].dt, 1.f / 3.f);
    EXPECT_TRUE(r.frames[0].events.empty());
    ASSERT_EQ(r.frames[1].events.size(), 2u);
    EXPECT_EQ(r.frames[1].events[0].fingerId, 0);
    EXPECT_EQ(r.frames[1].events[0].phase, TouchPhase::Began);
    EXPECT_EQ(r.frames[1].events[0].position, glm::vec2(270.25f, 585.f));
    EXPECT_EQ(r.frames[1].events[1].fingerId, 1000);
    EXPECT_EQ(r.frames[1].events[1].phase, TouchPhase::Moved);
    EXPECT_EQ(r.frames[1].events[1].position, glm::vec2(1.f / 3.f, -2.f));
    ASSERT_EQ(r.frames[2].events.size(), 2u);
    EXPECT_EQ(r.frames[2].events[0].phase, TouchPhase::Ended);
    EXPECT_EQ(r.frames[2].events[1].phase, TouchPhase::Canceled);

    // The write, the dump, the new screen and the lost focus, all after the second frame, in
    // that order.
    ASSERT_EQ(r.actions.size(), 4u);
    EXPECT_EQ(r.actions[0].kind, RecordedAction::Kind::Pref);
    // afterFrame counts the frames that come before the action, so 2 means after frames[0] and
    // frames[1] and before frames[2].
    EXPECT_EQ(r.actions[0].afterFrame, 2u);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    EXPECT_EQ(r.actions[0].pref, (app::PrefWrite{"SOUND", "int", 0}));
    EXPECT_EQ(r.actions[1].kind, RecordedAction::Kind::Dump);
    EXPECT_EQ(r.actions[1].afterFrame, 2u);
    EXPECT_EQ(r.actions[2].kind, RecordedAction::Kind::Screen);
    EXPECT_EQ(r.actions[2].afterFrame, 2u);
    EXPECT_EQ(glm::ivec2(r.actions[2].width, r.actions[2].height), glm::ivec2(600, 1300));
    EXPECT_EQ(r.actions[3].kind, RecordedAction::Kind::Focus);
    EXPECT_EQ(r.actions[3].afterFrame, 2u);
    EXPECT_FALSE(r.actions[3].focused);

    // Stops the test here if there is no final state, since the next line dereferences it.
    ASSERT_TRUE(r.finalState);
    EXPECT_EQ(*r.finalState, (nlohmann::json{{"time", 0.5}, {"state", "Menu"}}));
}

TEST(Recording, AKilledRunLeavesARecordingWithoutItsEnd) {
    std::string text = Written();
    // Cuts from the start of the last line, so the text still ends with the newline of the third
    // frame.
    text.resize(text.find("end "));
    const Recording r = Read(text);
    EXPECT_EQ(r.frames.size(), 3u);
    EXPECT_FALSE(r.finalState);
    // Killed half-way through a line: the frames before it stand.
    const Recording cut = Read(text + "f 0.01 0 d 27");
    // The added line has neither its y nor a newline. The same lack in a finished line is an
    // error, but an unfinished last line is dropped: no error and no fourth frame.
    EXPECT_EQ(cut.frames.size(), 3u);
}

TEST(Recording, ADamagedLineIsAnErrorNamingItsLine) {
    const std::string good = Written();
    // Edits a copy at the first place where the text is found. If the sample no longer contains
    // that text, find gives npos and replace throws, so an outdated case fails instead of testing
    // an undamaged file.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "run.rec:1: empty: not a recording"},
        {"hello world\n", "run.rec:1: not a Cube Tamer recording"},
        {replaced("cubetamer-recording 1", "cubetamer-recording 2"),
         "run.rec:1: recording format 2, this game reads format 1"},
        {replaced("seed 18446744073709551615", "seed -4"),
         "run.rec:4: the seed '-4' is not a whole number from 0 to 2^64-1"},
        {replaced("screen 540 1170", "screen 540"),
         "run.rec:5: 'screen' takes a width and a height in pixels (1 to 16384)"},
        {replaced("pref [\"LEVEL1\",\"int\",3]", "pref [\"LEVEL1\",\"int\",\"3\"]"),
         "run.rec:6: the value of 'LEVEL1' is not an int"},
        {replaced("pref [\"LEVEL1\",\"int\",3]", "pref [\"LEVEL1\",\"int\",18446744073709551615]"),
         "run.rec:6: the value of 'LEVEL1' is not an int"},
        {replaced("pref [\"LEVEL1\",\"int\",3]", "pref [\"LEVEL1\",\"int\",2147483648]"),
         "run.rec:6: the value of 'LEVEL1' is not an int"},
        {replaced("pref [\"LEVEL1\",\"int\",3]", "volume 3"),
         "run.rec:6: 'volume' is not a header line (game, content, seed, screen, pref or play)"},
        {replaced("f 0.0166666675", "f -1"),
         "run.rec:10: a frame starts with its time step in seconds (0 or more)"},
        {replaced("f 0.0166666675", "f nan"),
         "run.rec:10: a frame starts with its time step in seconds (0 or more)"},
        {replaced(" 0 d 270.25", " 0 x 270.25"),
         "run.rec:11: 'x' is not a finger phase (d, m, u or c)"},
        {replaced(" 0 d 270.25 585", " 0 d 270.25"),
         "run.rec:11: a finger event is: id, d|m|u|c, x, y"},
        {replaced(" 0 d 270.25 585", " 0 d 270.25 inf"),
         "run.rec:11: a finger position is two finite numbers"},
        {replaced("dump", "jump"),
         "run.rec:13: 'jump' is not a line of the played frames (f, pref, dump, screen, focus or end)"},
        {replaced("screen 600 1300", "screen 600 0"),
         "run.rec:14: 'screen' takes a width and a height in pixels (1 to 16384)"},
        {replaced("pref [\"VOL\",\"float\",0.30000001192092896]", "pref [\"VOL\",\"float\",1e300]"),
         "run.rec:8: the value of 'VOL' is not a float"},
        {replaced("end {", "end ["), "run.rec:17: the final state is not JSON"},
        {good + "f 0.0166666675\n", "run.rec:18: a line after the recording's 'end'"},
        {replaced("focus 0", "focus off"),
         "run.rec:15: 'focus' takes 0 (the window lost the desktop's attention) or 1"},
        {good.substr(0, good.find("play")), "run.rec:9: the recording ends before its 'play' line"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

TEST(Recording, TheFirstDifferingKeyIsNamedAsAPath) {
    const nlohmann::json recorded = {
        {"time", 2.0},
        {"monsters", {{{"id", 3}, {"hp", 10.0}}, {{"id", 4}, {"hp", 8.0}}}},
        {"held", nullptr}};
    // No difference value means that the two dumps are equal.
    struct Case {
        const char* name;
        nlohmann::json replayed;
        std::optional<std::string> difference;
    };
    // Each variant starts as a full copy and is then changed in one respect, except 'both', which
    // gets two changes.
    nlohmann::json hp = recorded, fewer = recorded, extra = recorded, missing = recorded,
                   type = recorded, both = recorded, whole = recorded;
    hp["monsters"][1]["hp"] = 7.5;
    // Removes the second monster, so the path names index 1, the first element that only one side
    // has.
    fewer["monsters"].erase(1);
    extra["camera"] = "Cam";
    missing.erase("held");
    // Null against an object: the path stops at the key whose type differs and does not go down to
    // 'held.kind'.
    type["held"] = {{"kind", "Cube"}};
    // Both changes are real differences, but 'monsters' sorts before 'time', so monsters[0].id is
    // the one reported, although time is changed first here.
    both["time"] = 3.0;
    both["monsters"][0]["id"] = 9;
    // With a number in place of the object there is no key to name, hence the fixed text for the
    // whole state.
    whole = nlohmann::json(2);
    const Case cases[] = {
        {"equal", recorded, std::nullopt},
        {"a number deep inside", hp, "monsters[1].hp"},
        {"a shorter list", fewer, "monsters[1]"},
        {"a key only the replay has", extra, "camera"},
        {"a key only the recording has", missing, "held"},
        {"another type", type, "held"},
        {"the first of two, keys in byte order", both, "monsters[0].id"},
        {"not an object", whole, "(the whole state)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::FirstDifference(recorded, c.replayed), c.difference) << c.name;
}

}  // namespace
