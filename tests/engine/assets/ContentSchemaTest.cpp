// The content schema: each kind of field is described as it loads (its rule included), a
// component entry lists its own fields beside "type" and "enabled", and the object tree allows
// exactly the keys the loader reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentSchema.h"
#include "engine/assets/FieldVisitor.h"

using namespace engine;
using json = nlohmann::json;

namespace {

// Compares the JSON schema generated from a component's declared fields with schemas written out
// by hand. Probe declares a field for each kind to be described; ProbeSchema registers it in a
// registry of its own, and the ProbeField cases look up one property at a time in the result. The
// later tests build the full schema with ContentSchema and compare its object keys with the key
// lists of AssetDatabase, so that the schema and the loader cannot drift apart. The registries are
// local, so no registration carries over from one test to another.
enum class Flavour { Sweet, Sour, Bitter };
// Because names exist for this enum, its schema accepts either one of the three strings or a
// number from 0 to 2, the valid indexes of this array.
constexpr std::array<std::string_view, 3> EnumNames(Flavour) {
    return {"Sweet", "Sour", "Bitter"};
}
// Has no EnumNames on purpose of the test: its field is described by the underlying uint8_t, as an
// integer from 0 to 255, and not by its two enumerators.
enum class Slot : uint8_t { A, B };

// Used both alone and as the element of a list, so one expected schema, STATS, has to fit both
// places.
struct Stats {
    int power = 0;
    std::vector<std::string> tags;
    void Fields(FieldVisitor& v) {
        v("power", power, Between(0, 9));
        v("tags", tags);
    }
};

class Probe : public Component {
public:
    bool flag = false;
    int count = 0;
    // Same type as count, but declared with a rule, so the pair shows the range of the type
    // against the range of the rule.
    int bounded = 0;
    uint8_t small = 0;
    float speed = 0;
    float ratio = 0;
    double precise = 0;
    std::string label;
    std::string sprite;
    Flavour flavour = Flavour::Sweet;
    Slot slot = Slot::A;
    glm::vec2 size{0.f};
    glm::vec3 offset{0.f};
    glm::vec4 box{0.f};
    glm::vec3 unit{0.f};
    // The glm constructor takes w first, so this is the identity rotation; content files write
    // quaternions as [x, y, z, w].
    glm::quat turn{1.f, 0.f, 0.f, 0.f};
    Color tint;
    Ref<GameObject> target;
    AssetRef<GameObject> spawn;
    std::vector<int> steps;
    std::vector<Stats> waves;
    Stats stats;
    // A string declared under the name "count", which the int already has. If the later
    // declaration won, the schema would show a string there.
    std::string shadowed;

    void Fields(FieldVisitor& v) override {
        v("flag", flag);
        v("count", count);
        v("bounded", bounded, Between(1, 50));
        v("small", small);
        v("speed", speed);
        v("ratio", ratio, Between(0, 0.5));
        v("precise", precise);
        v("label", label);
        v("sprite", sprite, AssetFile(IMAGE_FILES));
        v("flavour", flavour);
        v("slot", slot);
        v("size", size);
        v("offset", offset);
        v("box", box);
        // On a vector the rule bounds the components one by one: three numbers, each from -1 to 1.
        v("unit", unit, Between(-1, 1));
        v("turn", turn);
        v("tint", tint);
        v("target", target);
        v("spawn", spawn);
        // On a list the rule goes to the items, so the schema bounds the integers to 0 to 3 and
        // leaves the length open.
        v("steps", steps, Between(0, 3));
        v("waves", waves);
        v("stats", stats);
        // Loading reads a name into the first field declared with it.
        v("count", shadowed);
    }
};

class Plain : public Component {};

// Held as a double, which represents the largest float exactly, so it can be compared for equality
// with the bounds in the schema.
const double FLOAT_MAX = std::numeric_limits<float>::max();

// Describes an array of numbers whose length runs from minimum to n. Floats(3, 3) is a plain
// vector, while Floats(3, 4) lets a colour leave out its alpha. Without explicit bounds the items
// take the range of a float.
json Floats(size_t minimum, size_t n, double low = -FLOAT_MAX, double high = FLOAT_MAX) {
    return {{"type", "array"},
            {"items", {{"type", "number"}, {"minimum", low}, {"maximum", high}}},
            {"minItems", minimum},
            {"maxItems", n}};
}

// Describes a reference: either null, or an object that has this one key with a string value and
// no other key.
json Nullable(const char* key, const char* description) {
    return {{"anyOf",
             {{{"type", "null"}},
              {{"type", "object"},
               {"properties", {{key, {{"type", "string"}, {"description", description}}}}},
               {"required", json::array({key})},
               {"additionalProperties", false}}}}};
}

// The dereference relies on the registration just above it. The schema is returned by value and
// outlives the local registry.
json ProbeSchema() {
    ComponentRegistry registry;
    registry.Register<Probe>("Probe");
    return ComponentSchema(*registry.Find("Probe"));
}

struct FieldCase {
    // Serves both as the property to look up and as the suffix of the test's name.
    const char* field;
    json expected;
};

// Prints the field's name in test messages in place of the whole expected schema.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.field;
}

class ProbeField : public testing::TestWithParam<FieldCase> {};

TEST_P(ProbeField, IsDescribedAsItLoads) {
    // Static, so the schema is built once in a run and shared by the cases, which only read it.
    static const json schema = ProbeSchema();
    const FieldCase& c = GetParam();
    // Has to come before the lookup: operator[] on a const json must not be given a key that is
    // absent.
    ASSERT_TRUE(schema["properties"].contains(c.field)) << schema.dump(1);
    EXPECT_EQ(schema["properties"][c.field], c.expected) << schema["properties"][c.field].dump(1);
}

// The range 0 to 9 comes from the rule on power in Stats::Fields, and additionalProperties refuses
// keys that Stats does not declare.
const json STATS = {{"type", "object"},
                    {"properties",
                     {{"power", {{"type", "integer"}, {"minimum", 0}, {"maximum", 9}}},
                      {"tags", {{"type", "array"}, {"items", {{"type", "string"}}}}}}},
                    {"additionalProperties", false}};

// Bounds come from the rule if there is one and otherwise from the type: small is a uint8_t and
// gets 0 to 255, speed gets the float range, and precise, a double, gets none. Fields with two
// written forms, such as flavour, turn and tint, are an anyOf of both.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ProbeField,
    testing::Values(
        FieldCase{"flag", {{"type", "boolean"}}},
        FieldCase{"count", {{"type", "integer"}, {"minimum", INT32_MIN}, {"maximum", INT32_MAX}}},
        FieldCase{"bounded", {{"type", "integer"}, {"minimum", 1}, {"maximum", 50}}},
        FieldCase{"small", {{"type", "integer"}, {"minimum", 0}, {"maximum", 255}}},
        FieldCase{"speed", {{"type", "number"}, {"minimum", -FLOAT_MAX}, {"maximum", FLOAT_MAX}}},
        FieldCase{"ratio", {{"type", "number"}, {"minimum", 0}, {"maximum", 0.5}}},
        FieldCase{"precise", {{"type", "number"}}}, FieldCase{"label", {{"type", "string"}}},
        FieldCase{"sprite",
                  {{"type", "string"},
                   {"description",
                    "an asset path without extension, of a .png file in the "
                    "content roots; empty for none"}}},
        FieldCase{"flavour",
                  {{"anyOf",
                    {{{"type", "string"}, {"enum", {"Sweet", "Sour", "Bitter"}}},
                     {{"type", "integer"}, {"minimum", 0}, {"maximum", 2}}}}}},
        FieldCase{"slot", {{"type", "integer"}, {"minimum", 0}, {"maximum", 255}}},
        FieldCase{"size", Floats(2, 2)}, FieldCase{"offset", Floats(3, 3)},
        FieldCase{"box", Floats(4, 4)}, FieldCase{"unit", Floats(3, 3, -1, 1)},
        FieldCase{"turn",
                  {{"anyOf",
                    {[] {
                         // The lambda is called on the spot, so that a description can be added to
                         // the schema that Floats returns.
                         json e = Floats(3, 3);
                         e["description"] = "Euler angles in degrees, [x, y, z]";
                         return e;
                     }(),
                     [] {
                         // The description has to carry "not zero", since the bounds look at one
                         // number at a time and cannot speak of all four together.
                         json q = Floats(4, 4);
                         q["description"] = "a quaternion [x, y, z, w], not zero";
                         return q;
                     }()}}}},
        FieldCase{"tint",
                  {{"anyOf",
                    {{{"type", "string"},
                      {"pattern", "^#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$"},
                      {"description", "\"#rrggbb\" or \"#rrggbbaa\""}},
                     Floats(3, 4)}}}},
        FieldCase{"target", Nullable("ref",
                                     "the path of an object of the same file from its root "
                                     "(Body/Top); in a scene, from a root object's name")},
        FieldCase{"spawn", Nullable("asset", "the asset path of a template (Monsters/Monster4)")},
        FieldCase{
            "steps",
            {{"type", "array"}, {"items", {{"type", "integer"}, {"minimum", 0}, {"maximum", 3}}}}},
        FieldCase{"waves", {{"type", "array"}, {"items", STATS}}}, FieldCase{"stats", STATS}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.field); });

TEST(ContentSchema, AComponentEntryHasItsFieldsTypeAndEnabledAndNothingElse) {
    const json schema = ProbeSchema();
    EXPECT_EQ(schema["type"], "object");
    EXPECT_EQ(schema["additionalProperties"], false);
    EXPECT_EQ(schema["required"], json::array({"type"}));
    // A const rather than a plain string ties the entry to this one type.
    EXPECT_EQ(schema["properties"]["type"], json({{"const", "Probe"}}));
    EXPECT_EQ(schema["properties"]["enabled"], json({{"type", "boolean"}}));
    std::vector<std::string> keys;
    // The json object iterates its keys in alphabetical order, so the expected list is sorted and
    // not in the order of Probe::Fields. It holds the 22 distinct field names plus "type" and
    // "enabled".
    for (const auto& [key, value] : schema["properties"].items()) keys.push_back(key);
    const std::vector<std::string> expected = {
        "bounded", "box",   "count",  "enabled", "flag",  "flavour", "label", "offset",
        "precise", "ratio", "size",   "slot",    "small", "spawn",   "speed", "sprite",
        "stats",   "steps", "target", "tint",    "turn",  "type",    "unit",  "waves"};
    EXPECT_EQ(keys, expected);
    // One declared twice is described by its first declaration, the one that loads.
    EXPECT_EQ(schema["properties"]["count"]["type"], "integer");
}

TEST(ContentSchema, TheObjectTreeAllowsTheKeysTheLoaderReads) {
    // Left empty because the keys of the object tree do not depend on which components are
    // registered.
    ComponentRegistry registry;
    const json schema = ContentSchema(registry);
    const json& defs = schema["$defs"];
    auto keysOf = [](const json& object) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : object["properties"].items()) keys.push_back(key);
        return keys;
    };
    // Sorts a copy, because the key lists of AssetDatabase may be in another order than the
    // alphabetical one that keysOf gives.
    auto sorted = [](std::span<const std::string_view> list) {
        std::vector<std::string> out(list.begin(), list.end());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(keysOf(defs["node"]), sorted(AssetDatabase::NODE_KEYS));
    EXPECT_EQ(keysOf(defs["patch"]), sorted(AssetDatabase::PATCH_KEYS));
    EXPECT_EQ(defs["node"]["additionalProperties"], false);
    EXPECT_EQ(defs["patch"]["additionalProperties"], false);
    // "overrides" is allowed only next to "template", since it patches the objects that the
    // template brings in.
    EXPECT_EQ(defs["node"]["dependentRequired"], json({{"overrides", {"template"}}}));

    const json& node = defs["node"]["properties"];
    EXPECT_EQ(node["name"], json({{"type", "string"}}));
    EXPECT_EQ(node["active"], json({{"type", "boolean"}}));
    EXPECT_EQ(node["layer"]["type"], "integer");
    EXPECT_EQ(node["position"], Floats(3, 3));
    EXPECT_EQ(node["scale"], Floats(3, 3));
    // The two forms are the ones that the turn field has: Euler angles or a quaternion.
    EXPECT_EQ(node["rotation"]["anyOf"].size(), 2u);
    EXPECT_EQ(node["components"]["items"], json({{"$ref", "#/$defs/component"}}));
    // The node refers to itself by $ref, so a finite schema describes trees of varying depth.
    EXPECT_EQ(node["children"]["items"], json({{"$ref", "#/$defs/node"}}));
    EXPECT_EQ(node["template"]["type"], "string");
    // The keys of "overrides" are object paths and cannot be listed ahead, so the patch schema is
    // set on additional properties and applies to the value under any path.
    EXPECT_EQ(node["overrides"]["additionalProperties"], json({{"$ref", "#/$defs/patch"}}));
    EXPECT_EQ(defs["patch"]["properties"]["children"], node["children"]);

    // A scene is {"objects": [nodes]}; anything else is a template's root node.
    EXPECT_EQ(defs["scene"]["properties"]["objects"]["items"], json({{"$ref", "#/$defs/node"}}));
    EXPECT_EQ(defs["scene"]["required"], json::array({"objects"}));
    EXPECT_EQ(schema["$schema"], "https://json-schema.org/draft/2020-12/schema");
    // The presence of "objects" decides: {"objects": []} is checked as a scene, and {"name": "A"}
    // goes to the else branch as a template's root node.
    EXPECT_EQ(schema["if"], json({{"type", "object"}, {"required", {"objects"}}}));
    EXPECT_EQ(schema["then"], json({{"$ref", "#/$defs/scene"}}));
    EXPECT_EQ(schema["else"], json({{"$ref", "#/$defs/node"}}));
}

TEST(ContentSchema, AComponentEntryIsChosenByItsTypeAmongEveryRegisteredOne) {
    ComponentRegistry registry;
    // Registered in the order Probe, Plain, while the enum checked below lists them
    // alphabetically.
    registry.Register<Probe>("Probe");
    registry.Register<Plain>("Plain");
    const json schema = ContentSchema(registry);
    const json& choice = schema["$defs"]["component"];
    EXPECT_EQ(choice["required"], json::array({"type"}));
    EXPECT_EQ(choice["properties"]["type"]["enum"], json({"Plain", "Probe"}));
    ASSERT_EQ(choice["allOf"].size(), 2u);
    for (const char* name : {"Plain", "Probe"}) {
        // Finds the branch by the type it tests for and not by its index, so the order of allOf
        // does not matter here.
        const auto at = std::find_if(
            choice["allOf"].begin(), choice["allOf"].end(),
            [name](const json& c) { return c["if"]["properties"]["type"]["const"] == name; });
        // Stops the test before the iterator is dereferenced if there is no branch for the type.
        ASSERT_NE(at, choice["allOf"].end()) << name;
        EXPECT_EQ((*at)["then"], json({{"$ref", std::string("#/$defs/") + name}}));
        // The shared definition must equal what ComponentSchema gives for the type alone, so the
        // field checks on ProbeSchema hold for the full schema too.
        EXPECT_EQ(schema["$defs"][name], ComponentSchema(*registry.Find(name)));
    }
    // A type without fields takes its entry's own keys only.
    EXPECT_EQ(schema["$defs"]["Plain"]["properties"],
              json({{"type", {{"const", "Plain"}}}, {"enabled", {{"type", "boolean"}}}}));
}

}  // namespace
