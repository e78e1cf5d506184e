// Content loading: templates, nested templates with overrides, lazy asset references (cycles
// included), clone remapping, and the errors that broken content must give.
#include <gtest/gtest.h>

#include "tests/support/ScratchDir.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"

using namespace engine;

namespace {

// A plain record inside a component. Its Fields gives the JSON keys accepted within "stats", and
// errors in it point below that key, as in /components/0/stats/speed.
struct Stats {
    int power = 0;
    std::vector<std::string> tags;
    void Fields(FieldVisitor& v) {
        v("power", power);
        v("tags", tags);
    }
};

enum class Mood { Calm, Angry };
// The argument just selects the overload for its enum. The order must match the enumerators, since
// a name's index is its value: "Angry" is 1. The length also sets the range for numbers, so 7 is
// refused with "accepts 0 to 1".
constexpr std::array<std::string_view, 2> EnumNames(Mood) {
    return {"Calm", "Angry"};
}

// Has a field of each kind the loader reads, so one component serves the tests of loading, errors,
// cloning and dumping.
class Holder : public Component {
public:
    // The defaults differ from the values in the JSON texts, so a field that was not read shows
    // up.
    int id = -1;
    float hp = 3;
    bool flag = false;
    std::string label;
    Mood mood = Mood::Calm;
    Color tint;
    glm::vec3 offset{0.f};
    Stats stats;
    // A Ref points at something within the same template or scene and is written as a path. An
    // AssetRef names another asset and is looked up when it is asked for.
    Ref<Transform> target;
    Ref<Holder> peer;
    AssetRef<Holder> next;
    std::vector<AssetRef<GameObject>> effects;
    std::string sprite;
    float charge = 0;
    std::vector<float> weights;
    int awakeCount = 0;  // runtime state, not a field

    // The one list of what content may set. The loader rejects a key that is not named here, and
    // DumpShowsDeclaredFields collects its values through the same function.
    void Fields(FieldVisitor& v) override {
        v("id", id);
        v("hp", hp);
        v("flag", flag);
        v("label", label);
        v("mood", mood);
        v("tint", tint);
        v("offset", offset);
        v("stats", stats);
        v("target", target);
        v("peer", peer);
        v("next", next);
        v("effects", effects);
        // The extra argument makes this string an asset path: "Sprites/None" is looked for as
        // Sprites/None.png, and a path that is missing, absolute or outside the root is a content
        // error.
        v("sprite", sprite, AssetFile(IMAGE_FILES));
        // The bounds are checked while loading: 101 is refused with the range in the message. For
        // a list, as with `weights`, they hold for each element, and the error names its index.
        v("charge", charge, Between(0, 100));
        v("weights", weights, Between(0, 1));
    }
    // Counts the calls, so the tests can tell a template (0), a live clone (1) and an object that
    // is inactive in its scene (0).
    void Awake() override { ++awakeCount; }
};

// Has no fields and no hooks. It stands for a valid component that is not a Holder.
class Plain : public Component {};

class Content : public ::testing::Test {
protected:
    // Runs before each test, so the types are known before any template is loaded. The registry is
    // a single shared instance, and the same names are registered in it again for every test.
    void SetUp() override {
        ComponentRegistry::Instance().Register<Holder>("Holder");
        ComponentRegistry::Instance().Register<Plain>("Plain");
        std::filesystem::create_directories(root / "Resources");
        std::filesystem::create_directories(root / "Scenes");
    }
    void Write(const std::string& path, const std::string& text) {
        const auto file = root / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // Must stand before `root`, which is initialized from it: members are built in the order they
    // are declared.
    test_support::ScratchDir scratch{"content"};
    std::filesystem::path root = scratch.path();
};

// Monster0 and Monster1 refer to each other, and Monster0 sets nearly all kinds of field at once.
// The assertions go from plain values over references inside the tree to references between
// assets.
TEST_F(Content, LoadsATemplateWithEveryKindOfField) {
    Write("Resources/Monsters/Monster0.json", R"({
      "components": [{"type": "Holder", "id": 0, "hp": 4.5, "flag": true, "label": "Blob",
                      "mood": "Angry", "tint": "#ff000080", "offset": [0, 1.5, 0],
                      "stats": {"power": 7, "tags": ["a", "b"]},
                      "target": {"ref": "Body/Top"}, "peer": {"ref": ""},
                      "next": {"asset": "Monsters/Monster1"}, "effects": [{"asset": "Fx/Hit"}, null]}],
      "children": [{"name": "Body", "position": [1, 2, 3], "rotation": [0, 90, 0],
                    "children": [{"name": "Top", "active": false}]}]
    })");
    Write(
        "Resources/Monsters/Monster1.json",
        R"({"components": [{"type": "Holder", "id": 1, "next": {"asset": "Monsters/Monster0"}}]})");
    Write("Resources/Fx/Hit.json", R"({"components": [{"type": "Plain"}]})");

    AssetDatabase db(root);
    Holder* h = db.Load<Holder>("Monsters/Monster0");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->gameObject()->name, "Monster0") << "the file name is the default name";
    EXPECT_EQ(h->id, 0);
    EXPECT_FLOAT_EQ(h->hp, 4.5f);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->label, "Blob");
    EXPECT_EQ(h->mood, Mood::Angry);
    // The last two of the eight digits are the alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(h->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(h->stats.power, 7);
    EXPECT_EQ(h->stats.tags, (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(h->target);
    EXPECT_EQ(h->target->gameObject()->name, "Top");
    EXPECT_FALSE(h->target->gameObject()->activeSelf());
    // An empty path means the root of the template, which here is the object that holds the
    // reference itself.
    EXPECT_EQ(h->peer.Get(), h);
    EXPECT_EQ(h->awakeCount, 0) << "templates never wake";
    ASSERT_EQ(h->effects.size(), 2u);
    EXPECT_NE(h->effects[0].Get(), nullptr);
    // A null in the list keeps its place as an empty reference, so the positions of the others do
    // not shift.
    EXPECT_TRUE(h->effects[1].empty());

    // A cycle of asset references resolves lazily, in both directions.
    Holder* next = h->next.Get();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->id, 1);
    // The same pointer comes back, so following the cycle ends at the template already loaded and
    // does not build another.
    EXPECT_EQ(next->next.Get(), h);
    EXPECT_EQ(db.PathOf(next->gameObject()), "Monsters/Monster1");
    EXPECT_EQ(db.Load<Holder>("Monsters/Monster0"), h) << "loaded once";

    // A name without a file gives null, while a file with broken content throws ContentError, as
    // the BrokenContent cases show.
    EXPECT_EQ(db.Load<Holder>("Monsters/Monster7"), nullptr) << "no such asset is none";
    EXPECT_EQ(db.Load<Holder>("Fx/Hit"), nullptr) << "a root without that component is none";
    // An empty result means that no problem was found in the content written above.
    EXPECT_TRUE(db.CheckAll().empty());
}

// The outer template changes the copy of Bar in three ways: keys on the nested node itself,
// components merged by type, and "overrides" addressed by a path inside the nested tree.
TEST_F(Content, NestedTemplatesTakeOverridesAndAddedParts) {
    Write("Resources/Common/Bar.json", R"({
      "name": "HpBar", "position": [0, 2, 0],
      "components": [{"type": "Holder", "label": "bar", "hp": 1, "target": {"ref": "Fill"}}],
      "children": [{"name": "Fill", "components": [{"type": "Holder", "label": "fill"}]}]
    })");
    Write("Resources/Monster.json", R"({
      "components": [{"type": "Holder", "target": {"ref": "Bar/Fill"}}],
      "children": [{"template": "Common/Bar", "name": "Bar", "position": [0, 3, 0],
                    "components": [{"type": "Holder", "hp": 9}, {"type": "Plain"}],
                    "overrides": {"Fill": {"components": [{"type": "Holder", "label": "red"}],
                                           "children": [{"name": "Glow"}]}}}]
    })");
    AssetDatabase db(root);
    GameObject* monster = db.LoadTemplate("Monster");
    ASSERT_NE(monster, nullptr);
    Transform* bar = monster->transform()->Find("Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->localPosition, glm::vec3(0, 3, 0));
    auto* barHolder = bar->gameObject()->GetComponent<Holder>();
    // The outer Holder entry gives just hp, and it is merged into the Holder from Bar instead of
    // being added next to it. So hp is 9 while the label stays "bar".
    EXPECT_FLOAT_EQ(barHolder->hp, 9) << "overridden";
    EXPECT_EQ(barHolder->label, "bar") << "kept from the nested template";
    EXPECT_NE(bar->gameObject()->GetComponent<Plain>(), nullptr) << "added";
    EXPECT_EQ(barHolder->target->gameObject()->name, "Fill") << "its own refs follow into the copy";
    // The name alone would also match the original template's Fill, so this checks that the
    // reference leads into this copy.
    EXPECT_TRUE(barHolder->target->IsChildOf(bar));
    Transform* fill = bar->Find("Fill");
    EXPECT_EQ(fill->gameObject()->GetComponent<Holder>()->label, "red");
    EXPECT_NE(fill->Find("Glow"), nullptr);
    // A path of the outer template may reach into the nested one: "Bar/Fill" is found under the
    // name given to the copy here.
    EXPECT_EQ(monster->GetComponent<Holder>()->target.Get(), fill);
    // The nested template itself is untouched.
    EXPECT_FLOAT_EQ(db.Load<Holder>("Common/Bar")->hp, 1);
}

// JSON may write a whole number with a point or an exponent. What counts is the value, so 2e3 is
// 2000, while 1.5 is refused in the wrong_int case below.
TEST_F(Content, AWholeNumberWrittenWithAPointIsReadAsThatNumber) {
    for (const auto& [text, id] : {std::pair{"2.0", 2}, {"-7.0", -7}, {"2e3", 2000}}) {
        SCOPED_TRACE(text);
        // Adding 10 gives each case its own file name without a minus sign: -7 becomes Point3, 2
        // becomes Point12.
        const std::string name = std::string("Point") + std::to_string(id + 10);
        Write("Resources/" + name + ".json",
              std::string(R"({"components": [{"type": "Holder", "id": )") + text + "}]}");
        AssetDatabase db(root);
        Holder* h = db.Load<Holder>(name);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->id, id);
    }
}

// The template covers the three kinds of reference: from the root to its child, from the child
// back to the root, and out to another asset. The first two must follow into the clone.
TEST_F(Content, InstantiateRemapsReferencesInsideTheTreeAndKeepsOthers) {
    Write("Resources/T.json", R"({
      "components": [{"type": "Holder", "target": {"ref": "Child"}, "peer": {"ref": "Child"},
                      "next": {"asset": "Other"}}],
      "children": [{"name": "Child", "components": [{"type": "Holder", "peer": {"ref": ""}}]}]
    })");
    Write("Resources/Other.json", R"({"components": [{"type": "Holder", "id": 5}]})");
    AssetDatabase db(root);
    Scene scene;
    Holder* tpl = db.Load<Holder>("T");
    GameObject* parent = scene.CreateGameObject("parent");
    // Given a component, Instantiate copies the whole object tree and returns the matching
    // component of the copy.
    Holder* clone = Instantiate(tpl, parent->transform());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, tpl);
    EXPECT_EQ(clone->gameObject()->scene(), &scene);
    // The clone is live in the scene and has been woken by the time the call returns.
    EXPECT_EQ(clone->awakeCount, 1);
    Transform* child = clone->transform()->Find("Child");
    EXPECT_EQ(clone->target.Get(), child) << "remapped to the clone's child";
    // The child's empty path stands for the root of its tree, so in the clone it must lead to the
    // clone's root and not to the template's.
    EXPECT_EQ(child->gameObject()->GetComponent<Holder>()->peer.Get(), clone);
    EXPECT_EQ(clone->next.Get(), db.Load<Holder>("Other")) << "outside references are kept";

    // This form takes an object with a position and rotation. The angle is compared with a
    // tolerance because it goes through a quaternion and back.
    GameObject* placed = Instantiate(tpl->gameObject(), glm::vec3(5, 0, 0),
                                     QuatFromEuler({0, 90, 0}), parent->transform());
    EXPECT_NEAR(placed->transform()->position().x, 5, 1e-5);
    EXPECT_NEAR(placed->transform()->eulerAngles().y, 90, 1e-3);
}

// Asset references may form a cycle since they are looked up late. A nested template is copied in
// while loading, so a cycle there would have no end and must be detected.
TEST_F(Content, NestedTemplateThatContainsItselfIsAnError) {
    Write("Resources/A.json", R"({"children": [{"template": "B"}]})");
    Write("Resources/B.json", R"({"children": [{"template": "A"}]})");
    AssetDatabase db(root);
    try {
        db.LoadTemplate("A");
        // FAIL leaves the test by returning, not by throwing, so the catch below cannot take it
        // for the expected error.
        FAIL() << "expected a content error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("contains itself"), std::string::npos) << e.what();
    }
}

// One broken text and the error it must give: which file, where in it and in what words.
struct BrokenCase {
    const char* name;
    const char* text;
    const char* file;     // expected in the message
    const char* pointer;  // expected JSON pointer ("" for none)
    const char* words;    // expected words
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

// Content is already a test fixture, so the parameter comes from the bare interface. TestWithParam
// would bring in a second Test base.
class BrokenContent : public Content, public ::testing::WithParamInterface<BrokenCase> {};

// File and pointer must match exactly, as they tell an author where to look. The words need only
// occur in the message, so the text around them can change.
TEST_P(BrokenContent, NamesTheFileAndTheField) {
    const BrokenCase& c = GetParam();
    Write("Resources/Bad.json", c.text);
    // Serves the check after the error, and is also the template that the bad_override_path case
    // nests.
    Write("Resources/Good.json", R"({"components": [{"type": "Plain"}]})");
    AssetDatabase db(root);
    try {
        db.LoadTemplate("Bad");
        FAIL() << "expected a content error";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_EQ(e.file(), c.file) << what;
        EXPECT_EQ(e.jsonPath(), c.pointer) << what;
        EXPECT_NE(what.find(c.words), std::string::npos) << what;
    }
    // Uses the same database that has just thrown, so the failed load must not leave it in a state
    // that affects others.
    EXPECT_NE(db.LoadTemplate("Good"), nullptr) << "one broken file spoils nothing else";
}

// In a JSON pointer a slash within a key is written ~1, so the key "X/Y" appears as X~1Y. The
// integer cases sit at the edges: -2147483649 is one below the smallest int, 3e9 is whole but
// above the largest, and 18446744073709551615, all 64 bits set, would turn into -1 if it were
// simply cut to an int. An empty pointer goes with text that cannot be parsed, which has no field
// to name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContent,
    ::testing::Values(
        BrokenCase{"invalid_json", "{\n  \"components\": [\n}", "Resources/Bad.json", "",
                   "invalid JSON at line 3"},
        BrokenCase{"unknown_type", R"({"components": [{"type": "Nope"}]})", "Resources/Bad.json",
                   "/components/0/type", "unknown component type \"Nope\""},
        BrokenCase{"unknown_field", R"({"components": [{"type": "Holder", "hpp": 1}]})",
                   "Resources/Bad.json", "/components/0/hpp", "unknown field \"hpp\""},
        BrokenCase{"wrong_type",
                   R"({"children": [{"components": [{"type": "Holder", "hp": "3"}]}]})",
                   "Resources/Bad.json", "/children/0/components/0/hp", "expected a number"},
        BrokenCase{"wrong_int", R"({"components": [{"type": "Holder", "id": 1.5}]})",
                   "Resources/Bad.json", "/components/0/id", "whole number"},
        BrokenCase{"bad_enum", R"({"components": [{"type": "Holder", "mood": "Sad"}]})",
                   "Resources/Bad.json", "/components/0/mood", "unknown value \"Sad\""},
        BrokenCase{"bad_record_field",
                   R"({"components": [{"type": "Holder", "stats": {"power": 1, "speed": 2}}]})",
                   "Resources/Bad.json", "/components/0/stats/speed", "unknown field \"speed\""},
        BrokenCase{"dangling_ref",
                   R"({"components": [{"type": "Holder", "target": {"ref": "Gone"}}]})",
                   "Resources/Bad.json", "/components/0/target", "dangling reference"},
        BrokenCase{
            "ref_wrong_component",
            R"({"components": [{"type": "Holder", "peer": {"ref": "C"}}], "children": [{"name": "C"}]})",
            "Resources/Bad.json", "/components/0/peer", "no component"},
        BrokenCase{"absolute_asset",
                   R"({"components": [{"type": "Holder", "next": {"asset": "/etc/passwd"}}]})",
                   "Resources/Bad.json", "/components/0/next", "absolute"},
        BrokenCase{
            "escaping_asset",
            R"({"components": [{"type": "Holder", "effects": [{"asset": "../../secret"}]}]})",
            "Resources/Bad.json", "/components/0/effects/0", "leaves the asset root"},
        BrokenCase{"missing_asset",
                   R"({"components": [{"type": "Holder", "next": {"asset": "Nope"}}]})",
                   "Resources/Bad.json", "/components/0/next", "no asset at 'Nope'"},
        BrokenCase{"missing_nested", R"({"children": [{"template": "Nope"}]})",
                   "Resources/Bad.json", "/children/0/template", "no template at 'Nope'"},
        BrokenCase{
            "bad_override_path",
            R"({"children": [{"template": "Good", "overrides": {"X/Y": {"active": false}}}]})",
            "Resources/Bad.json", "/children/0/overrides/X~1Y", "has no object at 'X/Y'"},
        BrokenCase{"unknown_node_key", R"({"childs": []})", "Resources/Bad.json", "/childs",
                   "unknown key \"childs\""},
        BrokenCase{"bad_vector", R"({"position": [1, 2]})", "Resources/Bad.json", "/position",
                   "array of 3 numbers"},
        // Numbers that do not fit where they go.
        BrokenCase{"number_past_json",
                   "{\"components\": [{\"type\": \"Holder\",\n \"hp\": 1e400}]}",
                   "Resources/Bad.json", "/components/0/hp",
                   "the number 1e400 is out of range (at line 2, column"},
        BrokenCase{"float_past_float", R"({"components": [{"type": "Holder", "hp": 1e39}]})",
                   "Resources/Bad.json", "/components/0/hp", "accepts -3.4e38 to 3.4e38"},
        BrokenCase{"float_below_float", R"({"position": [0, -3.5e38, 0]})", "Resources/Bad.json",
                   "/position/1", "accepts -3.4e38 to 3.4e38"},
        BrokenCase{"int_that_would_wrap",
                   R"({"components": [{"type": "Holder", "id": 18446744073709551615}]})",
                   "Resources/Bad.json", "/components/0/id",
                   "number 18446744073709551615 out of range: accepts -2147483648 to 2147483647"},
        BrokenCase{"int_below_int", R"({"layer": -2147483649})", "Resources/Bad.json", "/layer",
                   "accepts -2147483648 to 2147483647"},
        BrokenCase{"int_with_a_point_past_int",
                   R"({"components": [{"type": "Holder", "id": 3e9}]})", "Resources/Bad.json",
                   "/components/0/id", "accepts -2147483648 to 2147483647"},
        BrokenCase{"enum_number_past_names", R"({"components": [{"type": "Holder", "mood": 7}]})",
                   "Resources/Bad.json", "/components/0/mood", "accepts 0 to 1"},
        BrokenCase{"declared_range", R"({"components": [{"type": "Holder", "charge": 101}]})",
                   "Resources/Bad.json", "/components/0/charge", "accepts 0 to 100"},
        BrokenCase{"declared_range_in_a_list",
                   R"({"components": [{"type": "Holder", "weights": [0.5, 2]}]})",
                   "Resources/Bad.json", "/components/0/weights/1", "accepts 0 to 1"},
        BrokenCase{"zero_quaternion", R"({"rotation": [0, 0, 0, 0]})", "Resources/Bad.json",
                   "/rotation", "may not be zero"},
        // The parser would keep the last of two equal keys without a word.
        BrokenCase{"repeated_field", R"({"components": [{"type": "Holder", "hp": 1, "hp": 2}]})",
                   "Resources/Bad.json", "/components/0/hp", "the key \"hp\" appears twice"},
        BrokenCase{"repeated_node_key", R"({"name": "A", "children": [], "name": "B"})",
                   "Resources/Bad.json", "/name", "appears twice"},
        // Asset paths of files other than templates.
        BrokenCase{
            "escaping_sprite",
            R"({"components": [{"type": "Holder", "sprite": "../../../../../../etc/passwd"}]})",
            "Resources/Bad.json", "/components/0/sprite", "leaves the asset root"},
        BrokenCase{"absolute_sprite",
                   R"({"components": [{"type": "Holder", "sprite": "/etc/passwd"}]})",
                   "Resources/Bad.json", "/components/0/sprite", "absolute"},
        BrokenCase{"missing_sprite",
                   R"({"components": [{"type": "Holder", "sprite": "Sprites/None"}]})",
                   "Resources/Bad.json", "/components/0/sprite",
                   "no file 'Sprites/None.png' in the content roots"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two images are in place, one in the root and one in the overlay, and two links sit inside
// Resources but lead out of it. The same rule is then checked for CheckFile, LoadTemplate and
// ReadText.
TEST_F(Content, AssetFilesAreFoundInTheRootOrAnOverlayButNotThroughALinkOutOfThem) {
    Write("Resources/Sprites/Star.png", "");
    const auto overlay = root / "generated";
    std::filesystem::create_directories(overlay / "Resources/Sprites");
    std::ofstream(overlay / "Resources/Sprites/Moon.png") << "";
    // These files are under `root` but not under its Resources folder, which is enough to be
    // outside: assets must lie within Resources of the root or of an overlay.
    std::ofstream(root / "outside.png") << "";
    std::ofstream(root / "outside.json") << R"({"name": "Outside"})";
    std::filesystem::create_symlink(root / "outside.png", root / "Resources/Sprites/Link.png");
    std::filesystem::create_symlink(root / "outside.json", root / "Resources/Link.json");
    AssetDatabase db(root);
    db.AddOverlay(overlay);
    // An empty string means the file is fine; otherwise the result is the message. The names come
    // without an extension, which is taken from the file kind.
    EXPECT_EQ(db.CheckFile("Sprites/Star", IMAGE_FILES), "");
    EXPECT_EQ(db.CheckFile("Sprites/Moon", IMAGE_FILES), "");
    EXPECT_EQ(db.CheckFile("Sprites/Link", IMAGE_FILES),
              "the asset 'Sprites/Link.png' leads outside the content roots");
    // A kind may have several extensions, and the message names each file that was tried.
    EXPECT_EQ(db.CheckFile("Sounds/Beep", SOUND_FILES),
              "no file 'Sounds/Beep.wav' or 'Sounds/Beep.ogg' in the content roots");
    try {
        db.LoadTemplate("Link");
        FAIL() << "a template reached through a link out of the root was read";
    } catch (const ContentError& e) {
        // The error names the link as the content knows it, not the file it leads to.
        EXPECT_EQ(e.file(), "Resources/Link.json");
        EXPECT_NE(std::string(e.what()).find("leads outside the content roots"), std::string::npos)
            << e.what();
    }
    // For text the result is simply empty, where a template load throws.
    EXPECT_FALSE(db.ReadText("Link").has_value()) << "text assets are found the same way";
}

// `levels` objects, each the only child of the one before.
std::string Chain(int levels, const std::string& leaf = "{\"name\": \"Leaf\"}") {
    std::string text;
    // Starts at 1 because the leaf is a level too: Chain(3) writes two wrapping objects and the
    // leaf. The second loop closes as many as this one opened.
    for (int i = 1; i < levels; ++i) text += "{\"children\": [";
    text += leaf;
    for (int i = 1; i < levels; ++i) text += "]}";
    return text;
}

// Depth is counted over the finished tree, so a nested template adds its own levels to the place
// where it stands. With a limit of 64, the cases lie exactly on it and one past it.
TEST_F(Content, ObjectTreesDeeperThanTheLimitAreErrorsNestedTemplatesIncluded) {
    const int limit = AssetDatabase::MAX_TREE_DEPTH;
    Write("Resources/AtLimit.json", Chain(limit));
    Write("Resources/PastLimit.json", Chain(limit + 1));
    // This one fails earlier, by the limit on nested arrays and objects in the JSON text. Each
    // level of the tree takes two of those, one object and one array.
    Write("Resources/VeryDeep.json", Chain(10000));
    // Half has 34 levels. TwoHalves has 32, but its last one is the nested root itself, so the sum
    // is 31 + 34 = 65, one too many.
    Write("Resources/Half.json", Chain(limit / 2 + 2));
    Write("Resources/TwoHalves.json", Chain(limit / 2, R"({"template": "Half"})"));
    Write("Resources/TwoHalvesFit.json", Chain(limit / 2, R"({"template": "AtLimitHalf"})"));
    // 33 levels here, so TwoHalvesFit comes to 31 + 33 = 64 and is just accepted.
    Write("Resources/AtLimitHalf.json", Chain(limit / 2 + 1));
    AssetDatabase db(root);
    EXPECT_NE(db.LoadTemplate("AtLimit"), nullptr);
    EXPECT_NE(db.LoadTemplate("TwoHalvesFit"), nullptr);
    // The root has an empty pointer, so 64 steps of "/children/0" lead to the 65th level, the
    // first one past the limit.
    const std::string sixtyFourDown = [] {
        std::string p;
        for (int i = 1; i < AssetDatabase::MAX_TREE_DEPTH + 1; ++i) p += "/children/0";
        return p;
    }();
    struct Case {
        const char* path;
        // An empty pointer means that the case does not check the place.
        std::string pointer;
        const char* said;
    };
    // One step "/children/0" has 11 characters, so the cut keeps 32 - 1 = 31 steps, which lead to
    // the node that names the nested template. The error belongs there, in the outer file, as Half
    // is within the limit on its own.
    const Case cases[] = {
        {"PastLimit", sixtyFourDown, "the object tree is deeper than 64 levels"},
        {"VeryDeep", "", "nested deeper than 256 levels of arrays and objects"},
        {"TwoHalves", sixtyFourDown.substr(0, size_t(limit / 2 - 1) * 11) + "/template",
         "deeper than 64 levels with the template 'Half' nested here"},
    };
    for (const Case& c : cases) {
        try {
            db.LoadTemplate(c.path);
            // Unlike FAIL this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.path << " accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "Resources/" + std::string(c.path) + ".json");
            if (!c.pointer.empty()) {
                EXPECT_EQ(e.jsonPath(), c.pointer) << c.path;
            }
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
    }
}

// A refers to an object that comes later in the file, so references can be resolved only once all
// objects exist, and hooks may run only after that.
TEST_F(Content, ScenesLoadWholeBeforeAnyHookRuns) {
    Write("Scenes/Main.json", R"({"objects": [
      {"name": "A", "components": [{"type": "Holder", "target": {"ref": "B/Inner"}}]},
      {"name": "B", "active": false, "children": [{"name": "Inner", "components": [{"type": "Holder"}]}]}
    ]})");
    AssetDatabase db(root);
    Scene scene;
    db.LoadScene("Main", scene);
    ASSERT_EQ(scene.roots().size(), 2u);
    // Roots keep the order of the file, so the first one is A.
    auto* a = scene.roots()[0]->GetComponent<Holder>();
    EXPECT_EQ(a->awakeCount, 1);
    EXPECT_EQ(a->target->gameObject()->name, "Inner");
    // Inner is not switched off itself; its parent B is, and that is enough to keep it from
    // waking.
    EXPECT_EQ(a->target->gameObject()->GetComponent<Holder>()->awakeCount, 0)
        << "inactive objects wait";
}

// Loads a template and reads its fields back through the same Fields that filled them. The enum
// comes out by name and the asset reference by path, as they are written in content.
TEST_F(Content, DumpShowsDeclaredFields) {
    Write("Resources/D.json", R"({"components": [{"type": "Holder", "id": 3, "mood": "Angry",
                                  "next": {"asset": "D"}}]})");
    AssetDatabase db(root);
    Holder* h = db.Load<Holder>("D");
    FieldCollector fields;
    h->Fields(fields);
    const nlohmann::json dump = DumpFields(fields.entries);
    EXPECT_EQ(dump["id"], 3);
    EXPECT_EQ(dump["mood"], "Angry");
    // D refers to itself, which is harmless here: the dump shows the path and does not go into the
    // asset behind it.
    EXPECT_EQ(dump["next"]["asset"], "D");
}

// Win is in both places, Punch1 just in the root and Lose just in the overlay, so the checks cover
// a replaced, a kept and an added file.
TEST_F(Content, OverlayRootsAddFilesAndAreSearchedFirst) {
    Write("Resources/Sounds/Effects/Win.wav", "base");
    Write("Resources/Sounds/Effects/Punch1.wav", "base");
    const auto overlay = root / "generated";
    std::filesystem::create_directories(overlay / "Resources/Sounds/Effects");
    std::ofstream(overlay / "Resources/Sounds/Effects/Win.wav") << "generated";
    std::ofstream(overlay / "Resources/Sounds/Effects/Lose.wav") << "generated";
    AssetDatabase db(root);
    db.AddOverlay(overlay);
    // The list merges both places: names come sorted, without the extension, and Win appears once
    // although two files have that name.
    EXPECT_EQ(db.List("Sounds/Effects", ".wav"),
              (std::vector<std::string>{"Sounds/Effects/Lose", "Sounds/Effects/Punch1",
                                        "Sounds/Effects/Win"}));
    // Where both have the file, the overlay wins. Punch1 is missing there, so the search falls
    // back to the root.
    EXPECT_EQ(db.FileOf("Sounds/Effects/Win", ".wav"),
              overlay / "Resources/Sounds/Effects/Win.wav");
    EXPECT_EQ(db.FileOf("Sounds/Effects/Punch1", ".wav"),
              root / "Resources/Sounds/Effects/Punch1.wav");
}

}  // namespace
