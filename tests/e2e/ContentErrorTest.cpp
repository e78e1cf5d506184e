// Broken content as a level author might write it: the shipped content with one change each.
// `--check-content` and a plain headless start both exit 1 with a message naming the file and the
// JSON pointer of the fault; nothing crashes, nothing broken is accepted.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "tests/e2e/RunBinary.h"

namespace {

namespace fs = std::filesystem;

// Replaces the first `from` in Resources/<file> by `to` (which must be there to replace).
std::function<void(const fs::path&)> Edit(std::string file, std::string from, std::string to) {
    // The closure holds its own copies of the three strings, because it is stored in a case and
    // runs long after Edit has returned. It returns void, which the ASSERT macros need in order to
    // leave a function early.
    return [file, from, to](const fs::path& root) {
        // Paths start in Resources, so a case that edits a scene climbs out first:
        // "../Scenes/Main.json" becomes Scenes/Main.json under the root.
        const fs::path p = root / "Resources" / file;
        // The file is changed as plain text and never parsed here, so a case can write what a JSON
        // library would hardly produce, such as a repeated key or the number 1e400.
        std::string text = e2e::Slurp(p);
        // Only the first match is changed, so `from` must be long enough to hit the intended
        // place. The comma in "\"hp\": 3," keeps it from matching the start of a longer number
        // such as 30.
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file << " has no " << from;
        text.replace(at, from.size(), to);
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the binary is started on it.
        std::ofstream(p, std::ios::trunc) << text;
    };
}

// Takes out `path` under the content root (a file or a whole folder).
std::function<void(const fs::path&)> Remove(std::string path) {
    // remove_all returns how many files and folders it deleted, and 0 for a path that does not
    // exist. A wrong path therefore fails the case instead of leaving the content unbroken.
    return [path](const fs::path& root) { ASSERT_GT(fs::remove_all(root / path), 0u) << path; };
}

// Takes out every file of a numbered list (Resources/Maps/Map: Map0.json, Map1.json, ...).
std::function<void(const fs::path&)> RemoveList(std::string prefix) {
    // The number must follow the prefix directly, so "Maps/Map" takes Map0.json and its successors
    // but leaves Stadium.json and Safari0.json in the same folder.
    return [prefix](const fs::path& root) {
        // fs::remove returns false for a file that is not there, which ends the loop at the first
        // unused number. By then `i` is the count of files removed, and 0 means the prefix matched
        // nothing.
        int i = 0;
        while (fs::remove(root / ("Resources/" + prefix + std::to_string(i) + ".json"))) ++i;
        ASSERT_GT(i, 0) << prefix;
    };
}

// `levels` objects, each the only child of the one before.
std::string Chain(int levels) {
    // Chain(1) is "{}" and Chain(3) is {"children": [{"children": [{}]}]}. Each wrapper nests an
    // object and an array, so Chain(100) is 2 * 99 + 1 = 199 JSON levels deep, or 201 inside the
    // root's own children list. That passes the limit of 64 objects yet stays under the 256 levels
    // of nesting, so the two depth cases reach different messages. Chain(10000) goes far beyond
    // both.
    std::string text;
    // Counting from 1 opens one wrapper fewer than `levels`, since the innermost "{}" is a level
    // itself. The closing loop must run equally often to keep the brackets balanced.
    for (int i = 1; i < levels; ++i) text += "{\"children\": [";
    text += "{}";
    for (int i = 1; i < levels; ++i) text += "]}";
    return text;
}

// Monsters are added as the game grows, so the cases about the catalogue's extent count it.
int CatalogueSize() {
    // Counts up from Monster0.json in the shipped assets, not in a case's changed copy, and stops
    // at the first missing number. The result is thus both the number of monsters and the first
    // free id: files 0 to 9 give 10.
    int n = 0;
    while (fs::exists(fs::path(CUBETAMER_ASSETS) / "Resources/Monsters" /
                      ("Monster" + std::to_string(n) + ".json")))
        ++n;
    return n;
}
// Set once while the program starts, so the files that cases write and the messages they expect
// are worked out from the same number.
const int MONSTERS = CatalogueSize();
// The path is relative to Resources, so callers put that folder in front, both for the file on
// disk and for the name in the expected message.
std::string MonsterFile(int id) {
    return "Monsters/Monster" + std::to_string(id) + ".json";
}

// One row of the table below: `change` breaks a fresh copy of the content, then `said` and
// `atLoad` tell what the runs on that copy must report.
struct BrokenContent {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::function<void(const fs::path&)> change;
    // Must not be empty, since the headless run looks for the first entry directly behind "error:
    // ". That entry therefore has to be the very beginning of a message.
    std::vector<std::string> said;  // each in the message, the file and pointer first
    // Cases that leave this out get true. The ones that set false describe faults for which just
    // the content check is run, such as a trader with no monster to give.
    bool atLoad = true;             // a headless start fails too (else only the check)
    // GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
    // failure would show the raw bytes of the struct instead of the case's name.
    friend void PrintTo(const BrokenContent& c, std::ostream* os) { *os << c.name; }
};

class ContentError : public ::testing::TestWithParam<BrokenContent> {};

// Copies the shipped content, breaks the copy, runs the check on it and, where the case asks for
// it, starts the game on the same copy. The body uses EXPECT throughout, so one mismatch does not
// hide the later ones and the folders are still removed at the end.
TEST_P(ContentError, IsNamedWithItsFileAndFieldAndExitsOne) {
    const BrokenContent& c = GetParam();
    const fs::path root = e2e::TempDir("content");
    // Copying a folder recursively puts its contents straight into `root`, so Resources and Scenes
    // lie directly below it, where the changes look for them. The shipped files stay as they are
    // for the next case.
    fs::copy(CUBETAMER_ASSETS, root, fs::copy_options::recursive);
    // A failed ASSERT inside the change leaves just that function: the test is marked as failed,
    // but the lines below still run.
    c.change(root);

    const auto check = e2e::Run({"--check-content", "--assets", root.string()});
    EXPECT_EQ(check.exitCode, 1) << check.err;
    // The parts are looked up separately, so a case can leave out text between them. The
    // controller cases give "/components/" and "/controller: ..." and leave the component's index
    // open.
    for (const std::string& part : c.said)
        EXPECT_NE(check.err.find(part), std::string::npos) << part << "\n" << check.err;
    EXPECT_NE(check.err.find("content has errors"), std::string::npos) << check.err;
    // Each fault is listed once, however many templates and scenes reach the broken file.
    std::istringstream lines(check.err);
    std::set<std::string> listed;
    // rfind with position 0 can match only at the start, so a result other than 0 means the line
    // is no error and may repeat. For an error line, insert is evaluated, and its `second` is
    // false when the same line was already in the set.
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("error: ", 0) != 0 || listed.insert(line).second)
            << "listed twice: " << line;

    if (c.atLoad) {
        // Stored progress lives in the data folder, so a new one keeps the start independent of
        // games played before.
        const fs::path data = e2e::TempDir("content-data");
        const auto load = e2e::Run({"--headless", "--seconds", "0.5", "--data-dir", data.string(),
                                    "--assets", root.string()});
        EXPECT_EQ(load.exitCode, 1) << load.err;
        // Stricter than the check above: the file and pointer must follow "error: " at once, not
        // just appear somewhere in the output.
        EXPECT_NE(load.err.find("error: " + c.said.front()), std::string::npos) << load.err;
        for (const std::string& part : c.said)
            EXPECT_NE(load.err.find(part), std::string::npos) << part << "\n" << load.err;
        fs::remove_all(data);
    }
    fs::remove_all(root);
}

// Ends in a slash so that a case can append the field and the message directly: MONSTER + "hp:
// number 0 ..." is the pointer /components/0/hp followed by its fault.
const std::string MONSTER = "Resources/Monsters/Monster0.json: /components/0/";

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentError,
    ::testing::Values(
        BrokenContent{"no_main_scene", Remove("Scenes"), {"Scenes/Main.json: "}},
        BrokenContent{"no_regular_map", RemoveList("Maps/Map"),
                      {"Resources/Maps/Map0.json: missing: the game needs at least one regular map"}},
        BrokenContent{"no_trainer", RemoveList("EnemyTrainers/EnemyTrainer"),
                      {"Resources/EnemyTrainers/EnemyTrainer0.json: missing: the game needs at "
                       "least one trainer"}},
        BrokenContent{"no_trader", RemoveList("Traders/Trader"),
                      {"Resources/Traders/Trader0.json: missing: the game needs at least one "
                       "trader"}},
        // Values the game would otherwise replace at run time: each refused where it is read.
        BrokenContent{"fog_that_ends_before_it_starts",
                      Edit("Maps/Map0.json", "\"fogEnd\": 260", "\"fogEnd\": 50"),
                      {"Resources/Maps/Map0.json: ", "fogEnd: the fog ends at 50 but starts at 60"}},
        BrokenContent{"motion_frequency_below_zero",
                      Edit("Monsters/Monster0.json", "\"frequency\": 0.8", "\"frequency\": -1"),
                      {"Resources/Monsters/Monster0.json: ",
                       "frequency: number -1 out of range: accepts 0 to 1000"}},
        BrokenContent{"shape_without_height",
                      Edit("Monsters/Monster0.json", "\"mesh\": \"Sphere\", \"size\": [1.0, 0.9, 0.95]",
                           "\"mesh\": \"Sphere\", \"size\": [1.0, 0, 0.95]"),
                      {"Resources/Monsters/Monster0.json: ",
                       "size: size (1, 0, 0.95) has an extent that is not positive"}},
        BrokenContent{"text_of_no_size",
                      Edit("../Scenes/Main.json", "\"fontSize\": 150", "\"fontSize\": 0"),
                      {"Scenes/Main.json: ", "fontSize: number 0 out of range: accepts 1 to 100000"}},
        BrokenContent{"camera_wider_than_a_half_turn",
                      Edit("../Scenes/Main.json", "\"fieldOfView\": 55", "\"fieldOfView\": 200"),
                      {"Scenes/Main.json: ", "fieldOfView: number 200 out of range: accepts 1 to 179"}},
        BrokenContent{"canvas_match_past_one",
                      Edit("../Scenes/Main.json", "\"matchWidthOrHeight\": 1",
                           "\"matchWidthOrHeight\": 2"),
                      {"Scenes/Main.json: ", "matchWidthOrHeight: number 2 out of range: accepts 0 to 1"}},
        BrokenContent{"anchors_upside_down",
                      Edit("../Scenes/Main.json", "\"anchorMin\": [0, 0], \"anchorMax\": [1, 0]",
                           "\"anchorMin\": [0, 0], \"anchorMax\": [1, -1]"),
                      {"Scenes/Main.json: ", "anchorMax: anchorMin (0, 0) lies above anchorMax (1, -1)"}},
        // A map no one would make by hand: far more objects than a level can play.
        BrokenContent{"a_map_of_too_many_objects",
                      [](const fs::path& root) {
                          std::string many;
                          // 6000 siblings pass the limit of 5000 without any nesting, so the depth
                          // limits play no part. Each "{}" brings its own comma, and the last one
                          // separates the new objects from the first child already in the list.
                          for (int i = 0; i < 6000; ++i) many += "{},";
                          // Edit only builds a function, so it is called here on `root` to make
                          // the change.
                          Edit("Maps/Map0.json", "\"children\": [", "\"children\": [" + many)(root);
                      },
                      {"Resources/Maps/Map0.json: ", "a template makes at most 5000"}},
        BrokenContent{"number_past_json",
                      Edit("Monsters/Monster0.json", "\"hp\": 3,", "\"hp\": 1e400,"),
                      {MONSTER + "hp: the number 1e400 is out of range (at line 8"}},
        BrokenContent{"float_past_float",
                      Edit("Monsters/Monster0.json", "\"range\": 2.2", "\"range\": 1e39"),
                      {MONSTER + "range: number 1e+39 out of range: accepts -3.4e38 to 3.4e38"}},
        BrokenContent{"float_below_float",
                      Edit("Monsters/Monster0.json", "\"range\": 2.2", "\"range\": -3.5e38"),
                      {MONSTER + "range: number -3.5e+38 out of range"}},
        BrokenContent{
            "int_that_would_wrap",
            Edit("Monsters/Monster0.json", "\"damages\": 1,", "\"damages\": 18446744073709551615,"),
            {MONSTER + "damages: number 18446744073709551615 out of range: accepts "
                       "-2147483648 to 2147483647"}},
        BrokenContent{"health_past_its_bound",
                      Edit("Monsters/Monster0.json", "\"hp\": 3,", "\"hp\": 1000000,"),
                      {MONSTER + "hp: number 1000000 out of range: accepts 1 to 10000"}},
        BrokenContent{"no_health", Edit("Monsters/Monster0.json", "\"hp\": 3,", "\"hp\": 0,"),
                      {MONSTER + "hp: number 0 out of range: accepts 1 to 10000"}},
        BrokenContent{"placeholder_past_the_catalogue",
                      Edit("Maps/Map0.json", "\"id\": 0", "\"id\": 999"),
                      {"Resources/Maps/Map0.json: /children/0/children/0/children/1/components/0/"
                       "id: the placeholder's id 999 names no monster: the catalogue holds "
                       "monsters 0 to " +
                       std::to_string(MONSTERS - 1)}},
        BrokenContent{"escaping_sprite",
                      Edit("Monsters/Monster0.json", "\"Sprites/Monster0\"",
                           "\"../../../../../../etc/passwd\""),
                      {MONSTER + "monsterCustomization/spriteMonster: the asset path "
                                 "'../../../../../../etc/passwd' leaves the asset root"}},
        BrokenContent{"no_portrait_sprite",
                      Edit("Monsters/Monster0.json", "\"Sprites/Monster0\"", "\"\""),
                      {MONSTER + "monsterCustomization/spriteMonster: the monster names no "
                                 "sprite for its portrait"}},
        BrokenContent{
            "portrait_sprite_taken",
            Edit("Monsters/Monster3.json", "\"Sprites/Monster3\"", "\"Sprites/Monster0\""),
            {"Resources/Monsters/Monster3.json: /components/0/monsterCustomization/"
             "spriteMonster: the portrait sprite 'Sprites/Monster0' is already "
             "Monsters/Monster0's"}},
        BrokenContent{"repeated_key",
                      Edit("Monsters/Monster0.json", "\"hp\": 3,", "\"hp\": 3, \"hp\": 4,"),
                      {MONSTER + "hp: the key \"hp\" appears twice in this object"}},
        BrokenContent{"missing_controller",
                      Edit("Common/CreatureBase.json", "\"Anim/Monster\"", "\"Anim/Nope\""),
                      {"Resources/Common/CreatureBase.json: /components/",
                       "/controller: no file 'Anim/Nope.controller.json' in the content roots"}},
        BrokenContent{
            "escaping_controller",
            Edit("Common/CreatureBase.json", "\"Anim/Monster\"", "\"../../Anim/Monster\""),
            {"Resources/Common/CreatureBase.json: /components/",
             "/controller: the asset path '../../Anim/Monster' leaves the asset root"}},
        BrokenContent{
            "escaping_nested_template",
            Edit("Monsters/Monster0.json", "\"Common/MonsterBase\"",
                 "\"../Resources/Common/MonsterBase\""),
            {"Resources/Monsters/Monster0.json: ", "/template: ", "leaves the asset root"}},
        BrokenContent{"id_differs_from_its_file",
                      Edit("Monsters/Monster0.json", "\"monsterId\": 0", "\"monsterId\": 3"),
                      {MONSTER + "monsterId: monsterId 3 differs from the file's number"}},
        BrokenContent{"numbered_after_a_gap",
                      // A monster one place past the end leaves the place before it empty.
                      [](const fs::path& root) {
                          // With monsters 0 to 9, MONSTERS is 10: the copy becomes Monster11.json,
                          // and the message must name that file and the missing Monster10.
                          fs::copy_file(root / "Resources/Monsters/Monster5.json",
                                        root / "Resources" / MonsterFile(MONSTERS + 1));
                      },
                      {"Resources/" + MonsterFile(MONSTERS + 1) +
                       ": numbered after a gap: there is no 'Monsters/Monster" +
                       std::to_string(MONSTERS) + "'"}},
        BrokenContent{"tree_past_the_depth_limit",
                      Edit("Monsters/Monster0.json", "\"children\": [",
                           "\"children\": [" + Chain(100) + ", "),
                      {"Resources/Monsters/Monster0.json: /children/0/children/0/",
                       "the object tree is deeper than 64 levels"}},
        BrokenContent{"json_past_the_nesting_limit",
                      Edit("Monsters/Monster0.json", "\"children\": [",
                           "\"children\": [" + Chain(10000) + ", "),
                      {"Resources/Monsters/Monster0.json: /children/0/children/0/",
                       "nested deeper than 256 levels of arrays and objects"}},
        BrokenContent{"trainer_round_without_a_monster",
                      Edit("EnemyTrainers/EnemyTrainer0.json",
                           "{\"monstersTeam\": [{\"asset\": \"Monsters/Monster0\"}, "
                           "{\"asset\": \"Monsters/Monster3\"}]}",
                           "{\"monstersTeam\": []}"),
                      {"Resources/EnemyTrainers/EnemyTrainer0.json: /components/0/rounds/0: a "
                       "round needs at least one monster"}},
        BrokenContent{"stadium_without_its_intro_camera",
                      Edit("Maps/Stadium.json", "\"trainercam\": {\"ref\": \"TrainerCam\"}, ", ""),
                      {"Resources/Maps/Stadium.json: /components/0/cinematic/trainercam: the intro "
                       "needs a virtual camera"},
                      false},
        BrokenContent{"safari_without_monsters",
                      Edit("Maps/Safari0.json",
                           "\"monsterPool\": [{\"asset\": \"Monsters/Monster0\"}, {\"asset\": "
                           "\"Monsters/Monster0\"}, {\"asset\": \"Monsters/Monster3\"}]",
                           "\"monsterPool\": []"),
                      {"Resources/Maps/Safari0.json: /components/0/monsterPool: a safari needs "
                       "monsters to spawn"},
                      false},
        BrokenContent{
            "trader_who_gives_nothing",
            Edit("Traders/Trader0.json", "\"givenMonster\": {\"asset\": \"Monsters/Monster1\"}",
                 "\"givenMonster\": null"),
            {"Resources/Traders/Trader0.json: /components/0/givenMonster: a trader needs "
             "a monster to give"},
            false},
        BrokenContent{"monster_without_its_cry",
                      // One monster past the catalogue, which no cry was made for.
                      [](const fs::path& root) {
                          // Every id from the end of the catalogue to the first with no cry.
                          const std::string base =
                              e2e::Slurp(root / "Resources/Monsters/Monster5.json");
                          // Filling all the ids up to 29 avoids a gap in the numbering, which
                          // would be a different fault. The catalogue has to end before 29 for
                          // this loop to add the monster that the message names.
                          for (int id = MONSTERS; id <= 29; ++id) {
                              // Each pass starts from the untouched text, because the replacement
                              // below uses up the "\"monsterId\": 5" it searches for.
                              std::string text = base;
                              const std::string from = "\"monsterId\": 5";
                              // The id has to equal the number in the file's name, or the monster
                              // would be reported for that instead. If the text were missing, find
                              // would return npos and replace would throw, so the case could not
                              // pass unnoticed.
                              text.replace(text.find(from), from.size(),
                                           "\"monsterId\": " + std::to_string(id));
                              std::ofstream(root / "Resources" / MonsterFile(id)) << text;
                          }
                      },
                      {"Resources/Monsters/Monster29.json: the monster has no cry \"Monster29\": "
                       "no file 'Sounds/Effects/Monster29.wav' or "
                       "'Sounds/Effects/Monster29.ogg' in the content roots"},
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
