// The schema the executable prints, over the engine's and the game's component types: every
// registered type is in it with its real fields, and the shipped content names nothing it lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentSchema.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/setup/EngineComponents.h"
#include "game/GameComponents.h"

using json = nlohmann::json;

namespace {

// Built on first use, so any test may run first or alone. Both registrations must come before
// ContentSchema, which describes what the registry holds at that moment; the static then keeps the
// returned references valid for later tests.
const json& Schema() {
    static const json schema = [] {
        engine::RegisterEngineComponents();
        game::RegisterGameComponents();
        return engine::ContentSchema(engine::ComponentRegistry::Instance());
    }();
    return schema;
}

// The schema is const, and operator[] on a const json must not be given a missing key: both names
// have to exist, or the behaviour is undefined instead of a failed comparison.
const json& Field(const std::string& type, const std::string& field) {
    return Schema()["$defs"][type]["properties"][field];
}

TEST(ContentSchemaOfTheGame, EveryRegisteredTypeIsAChoice) {
    const json& schema = Schema();
    const std::vector<std::string> names = engine::ComponentRegistry::Instance().Names();
    // Stops the test on a nearly empty registry, for which the loop below would pass without
    // checking much.
    ASSERT_GT(names.size(), 40u) << "the engine's and the game's types are registered";
    const json& choice = schema["$defs"]["component"];
    EXPECT_EQ(choice["properties"]["type"]["enum"], json(names));
    // An assertion, not an expectation, because the loop indexes `allOf` by the number of names
    // and must not run past its end.
    ASSERT_EQ(choice["allOf"].size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // Each name has a pair at its own index: for "Monster", a type equal to "Monster" leads to
        // "#/$defs/Monster", and that definition demands the same type again.
        EXPECT_EQ(choice["allOf"][i]["if"]["properties"]["type"]["const"], names[i]);
        EXPECT_EQ(choice["allOf"][i]["then"]["$ref"], "#/$defs/" + names[i]);
        EXPECT_EQ(Schema()["$defs"][names[i]]["properties"]["type"]["const"], names[i]);
    }
    for (const char* name : {"Monster", "LegendaryMonster", "MeshRenderer", "Image", "Step",
                             "GenerateMonster", "Rigidbody", "AudioSource"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST(ContentSchemaOfTheGame, KnownFieldsHaveTheirTypes) {
    // The whole definition is compared, so a changed limit or an extra keyword fails too.
    EXPECT_EQ(Field("Monster", "hp"),
              json({{"type", "number"}, {"minimum", 1}, {"maximum", 10000}}));
    EXPECT_EQ(Field("Monster", "monsterId")["type"], "integer");
    // Inherited fields are there too, and a record's own.
    EXPECT_EQ(Field("LegendaryMonster", "hp"), Field("Monster", "hp"));
    const json& look = Field("Monster", "monsterCustomization");
    EXPECT_EQ(look["type"], "object");
    // The order within `anyOf` matters to these tests: index 0 is the value written out, index 1
    // the reference, an object that needs "ref" for the disk and "asset" for the next evolution.
    EXPECT_EQ(look["properties"]["color"]["anyOf"][0]["type"], "string");
    EXPECT_EQ(look["properties"]["disk"]["anyOf"][1]["required"], json::array({"ref"}));
    EXPECT_EQ(Field("Monster", "evolutions")["properties"]["nextEvolution"]["anyOf"][1]["required"],
              json::array({"asset"}));

    json names = json::array();
    for (std::string_view n : engine::EnumNames(engine::MeshShape{})) names.push_back(n);
    // The literal list pins the names and their order; the next check then ties the schema to the
    // enum.
    EXPECT_EQ(names, json({"Box", "Sphere", "Capsule", "Cylinder", "Cone", "Quad", "Disk"}));
    EXPECT_EQ(Field("MeshRenderer", "mesh")["anyOf"][0]["enum"], names);

    const json& colour = Field("Image", "color")["anyOf"][0];
    EXPECT_EQ(colour["type"], "string");
    // Six hex digits, or eight: "#FF8800" and "#FF880080" match, "#F80" does not.
    EXPECT_EQ(colour["pattern"], "^#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$");
    EXPECT_EQ(Field("Image", "sprite")["type"], "string");
    EXPECT_EQ(Field("AudioSource", "clip")["anyOf"][1]["type"], "string");
}

json Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be opened gives no text, on which parse throws, so it fails the test
    // instead of passing as empty content.
    return json::parse(text.str());
}

// Every key of `node` (and of its children, overrides and components) against the schema; the
// faults found, each with its place.
void Walk(const json& node, const json& nodeDef, const std::string& where,
          std::vector<std::string>& faults, int& entries) {
    const json& defs = Schema()["$defs"];
    // `nodeDef` is "node" for an object and "patch" for an override, which may allow different
    // keys. Faults are gathered without stopping, so one run lists them all.
    for (const auto& [key, value] : node.items())
        if (!nodeDef["properties"].contains(key)) faults.push_back(where + "/" + key);
    for (size_t i = 0; i < node.value("components", json::array()).size(); ++i) {
        const json& entry = node["components"][i];
        ++entries;
        const std::string at = where + "/components/" + std::to_string(i);
        const std::string type = entry.value("type", "");
        if (!defs.contains(type)) {
            faults.push_back(at + ": type " + type);
            // Without a definition there are no properties to compare with, and looking one up in
            // the const `defs` would be undefined.
            continue;
        }
        // Only the entry's own keys are compared; what lies inside their values is not looked at.
        for (const auto& [key, value] : entry.items())
            if (!defs[type]["properties"].contains(key)) faults.push_back(at + "/" + key);
    }
    for (size_t i = 0; i < node.value("children", json::array()).size(); ++i)
        Walk(node["children"][i], defs["node"], where + "/children/" + std::to_string(i), faults,
             entries);
    // Held in a variable because value() returns a temporary, which items() would only refer to
    // and which would be gone during the loop.
    const json overrides = node.value("overrides", json::object());
    for (const auto& [path, patch] : overrides.items())
        Walk(patch, defs["patch"], where + "/overrides/" + path, faults, entries);
}

TEST(ContentSchemaOfTheGame, TheShippedContentNamesOnlyWhatItDescribes) {
    const std::filesystem::path root = CUBETAMER_ASSETS;
    std::vector<std::filesystem::path> files;
    // "Hero.json" has the stem "Hero", without an extension, and is taken; "Hero.controller.json"
    // has the stem "Hero.controller" and is left out. Resources is searched with its subfolders,
    // Scenes only at its top.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Resources"))
        if (entry.path().extension() == ".json" &&
            entry.path().stem().extension().empty())  // not Hero.controller.json
            files.push_back(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator(root / "Scenes"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    ASSERT_GT(files.size(), 30u);

    std::vector<std::string> faults;
    int entries = 0;
    for (const auto& file : files) {
        const json content = Read(file);
        const std::string label = std::filesystem::relative(file, root).string();
        // A file with "objects" holds a list of root nodes, each walked by itself; any other file
        // is one node.
        if (content.contains("objects")) {
            for (size_t i = 0; i < content["objects"].size(); ++i)
                Walk(content["objects"][i], Schema()["$defs"]["node"],
                     label + ": /objects/" + std::to_string(i), faults, entries);
        } else {
            Walk(content, Schema()["$defs"]["node"], label + ": ", faults, entries);
        }
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    EXPECT_GT(entries, 300) << "every component entry of every file was looked at";
}

}  // namespace
