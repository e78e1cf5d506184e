// Renderers as content and as the one face that colour code works through, with small templates
// written in code.
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include <spdlog/spdlog.h>

#include "tests/support/ScratchDir.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/graphics/GraphicsComponents.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"

using namespace engine;

namespace {

using test_support::LogCapture;

// Exercises mesh and sprite renderers along two paths. The tests on this fixture write JSON
// templates into a scratch Resources folder and load them through an AssetDatabase, checking
// fields, defaults, error positions and that instances are independent of their template. The
// tests on the Renderers fixture build objects straight in a scene, to check colour access through
// the shared base and the checks made when an object's construction finishes.
class RendererContent : public ::testing::Test {
protected:
    // The templates name their components by a "type" string, so the graphics components are
    // registered before any test loads one.
    void SetUp() override { RegisterGraphicsComponents(); }
    // Takes a path below Resources with its extension, while loads leave the extension out. The
    // stream is a temporary that closes at the end of its statement, so the whole text is on disk
    // before a database reads it.
    void Write(const std::string& path, const std::string& text) {
        const auto file = root / "Resources" / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // Declared before root, whose initializer reads its path; members are initialized in the order
    // of their declaration.
    test_support::ScratchDir scratch{"graphics"};
    std::filesystem::path root = scratch.path();
};

TEST_F(RendererContent, LoadsEveryFieldOfBothRenderers) {
    // Image paths must name existing files; their pixels are not read here.
    Write("Textures/Stripes.png", "");
    Write("Sprites/Heart.png", "");
    // Covers both ways of writing a colour, a hex string and a list of numbers with alpha. The
    // first material leaves out "transparent" and "texture" and the second leaves out "lit", so
    // the defaults are checked beside the values that were set.
    Write("Cube.json", R"({
      "components": [{"type": "MeshRenderer", "mesh": "Capsule", "size": [1, 2, 1],
                      "castShadow": false, "enabled": false,
                      "materials": [{"color": "#ff0000", "lit": false},
                                    {"color": [0, 0, 1, 0.5], "transparent": true,
                                     "texture": "Textures/Stripes"}]}],
      "children": [{"name": "Icon", "components": [{"type": "SpriteRenderer",
                    "sprite": "Sprites/Heart", "color": [0, 1, 0, 0.25], "size": [2, 3]}]}]
    })");
    AssetDatabase db(root);
    auto* mesh = db.Load<MeshRenderer>("Cube");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->mesh, MeshShape::Capsule);
    EXPECT_EQ(mesh->size, glm::vec3(1, 2, 1));
    EXPECT_FALSE(mesh->castShadow);
    EXPECT_FALSE(mesh->enabled());
    ASSERT_EQ(mesh->materials.size(), 2u);
    EXPECT_EQ(mesh->materials[0].color, Color::Red());
    EXPECT_FALSE(mesh->materials[0].lit);
    EXPECT_FALSE(mesh->materials[0].transparent) << "defaults stay where content says nothing";
    EXPECT_TRUE(mesh->materials[0].texture.empty());
    EXPECT_EQ(mesh->materials[1].color, Color(0, 0, 1, 0.5f));
    EXPECT_TRUE(mesh->materials[1].lit);
    EXPECT_TRUE(mesh->materials[1].transparent);
    EXPECT_EQ(mesh->materials[1].texture, "Textures/Stripes");

    auto* sprite = mesh->transform()->Find("Icon")->gameObject()->GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sprite, "Sprites/Heart");
    EXPECT_EQ(sprite->color, Color(0, 1, 0, 0.25f));
    EXPECT_EQ(sprite->size, glm::vec2(2, 3));
}

TEST_F(RendererContent, AMeshWithoutMaterialsInContentGetsOneWhiteMaterial) {
    Write("Plain.json", R"({"components": [{"type": "MeshRenderer"}]})");
    AssetDatabase db(root);
    auto* mesh = db.Load<MeshRenderer>("Plain");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->mesh, MeshShape::Box);
    EXPECT_EQ(mesh->size, glm::vec3(1));
    EXPECT_TRUE(mesh->castShadow);
    ASSERT_EQ(mesh->materials.size(), 1u);
    // Comparing with a default-built Material ties the loader's default to the one in code, so the
    // two can't drift apart unnoticed.
    EXPECT_EQ(mesh->materials[0], Material{});
    EXPECT_TRUE(mesh->materials[0].lit);
}

TEST_F(RendererContent, ABrokenValueNamesItsField) {
    struct Case {
        const char* text;
        const char* pointer;
    };
    // One case for each kind of mistake: an unknown enum name, a misspelled key inside a list
    // element, and a list with too few numbers. The pointer has to lead to the innermost faulty
    // value, list index included.
    const Case cases[] = {
        {R"({"components": [{"type": "MeshRenderer", "mesh": "Pyramid"}]})", "/components/0/mesh"},
        {R"({"components": [{"type": "MeshRenderer", "materials": [{"colour": [1, 0, 0]}]}]})",
         "/components/0/materials/0/colour"},
        {R"({"components": [{"type": "SpriteRenderer", "size": [1]}]})", "/components/0/size"},
    };
    for (const Case& c : cases) {
        Write("Bad.json", c.text);
        // Every case overwrites the same Bad.json, so each gets a database of its own and nothing
        // loaded for the case before can answer.
        AssetDatabase db(root);
        try {
            db.LoadTemplate("Bad");
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "expected a content error for " << c.text;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.jsonPath(), c.pointer) << e.what();
        }
    }
}

TEST_F(RendererContent, InstancesCopyTheirMaterialsSoTintingOneLeavesTheTemplate) {
    Write("Cube.json", R"({"components": [{"type": "MeshRenderer",
                                           "materials": [{"color": "#00ff00"}]}]})");
    AssetDatabase db(root);
    Scene scene;
    auto* copy = Instantiate(db.Load<MeshRenderer>("Cube"), nullptr);
    ASSERT_NE(copy, nullptr);
    copy->SetColor(Color::Red());
    EXPECT_EQ(copy->materials[0].color, Color::Red());
    // Loading by the same name again gives the template, which must still have the green from the
    // JSON after its instance was painted red.
    EXPECT_EQ(db.Load<MeshRenderer>("Cube")->materials[0].color, Color::Green());
}

Material Painted(const Color& color) {
    Material m;
    m.color = color;
    return m;
}

class Renderers : public ::testing::Test {
protected:
    Scene scene;
};

TEST_F(Renderers, ColourCodeReachesEveryRendererBelowAnObjectThroughTheBase) {
    GameObject* monster = scene.CreateGameObject("Monster");
    auto* body = monster->AddComponent<MeshRenderer>();
    body->materials = {Painted(Color::Red()), Painted(Color::Green())};
    GameObject* icon = scene.CreateGameObject("Icon", monster->transform());
    auto* sprite = icon->AddComponent<SpriteRenderer>();
    GameObject* bare = scene.CreateGameObject("Bare", monster->transform());
    auto* empty = bare->AddComponent<MeshRenderer>();
    // A mesh renderer added in code starts with one material, so the list has to be emptied to get
    // the case without any.
    empty->materials.clear();

    // The checks below rely on this order: the object's own renderer first, then those of its
    // children in the order they were created.
    std::vector<Renderer*> all = monster->GetComponentsInChildren<Renderer>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->GetColor(), Color::Red()) << "a mesh answers its first material";
    EXPECT_EQ(all[1]->GetColor(), Color::White()) << "a sprite answers its tint";
    EXPECT_EQ(all[2]->GetColor(), Color::White()) << "a mesh without materials answers white";
    EXPECT_EQ(all[0]->GetMaterials().size(), 2u);
    EXPECT_TRUE(all[1]->GetMaterials().empty()) << "a sprite has only its tint";

    const Color tint(0.2f, 0.4f, 0.6f, 0.5f);
    // SetColor replaces the colour of every material, alpha included, so the red and the green of
    // the body both become the tint.
    for (Renderer* r : all) r->SetColor(tint);
    EXPECT_EQ(body->materials[0].color, tint);
    EXPECT_EQ(body->materials[1].color, tint);
    EXPECT_EQ(sprite->color, tint);
    EXPECT_TRUE(empty->materials.empty()) << "tinting adds no material";

    // Materials handed out by the base are the renderer's own, not copies.
    body->GetMaterials()[1].color = Color::Black();
    EXPECT_EQ(body->materials[1].color, Color::Black());
}

TEST_F(Renderers, UndrawableValuesAreReportedWithTheObjectAndTheField) {
    struct Case {
        const char* name;
        MeshShape mesh;
        glm::vec3 size;
        const char* texture;
        const char* expected;  // "" for no error
    };
    // Which parts of the size must be positive depends on the shape: a quad needs x and y, a disk
    // only x, a box or sphere all three. So {1, 2, 0} is a fine quad while {1, 0, 1} is no sphere.
    // No texture file is written here, yet "Textures/Ok" must pass without a message.
    const Case cases[] = {
        {"Fine", MeshShape::Box, {1, 2, 3}, "", ""},
        {"FlatQuad", MeshShape::Quad, {1, 2, 0}, "Textures/Ok", ""},
        {"FlatDisk", MeshShape::Disk, {2, 0, 0}, "", ""},
        {"Squashed", MeshShape::Sphere, {1, 0, 1}, "", "size (1, 0, 1)"},
        {"Inside", MeshShape::Box, {-1, 1, 1}, "", "size (-1, 1, 1)"},
        {"NoQuad", MeshShape::Quad, {1, 0, 0}, "", "size (1, 0, 0)"},
        {"Escaping", MeshShape::Box, {1, 1, 1}, "../secret", "materials[0].texture"},
    };
    for (const Case& c : cases) {
        // A capture per case, so the counts start from zero each time.
        LogCapture log;
        GameObject* o = scene.CreateUnderConstruction(c.name);
        auto* mesh = o->AddComponent<MeshRenderer>();
        mesh->mesh = c.mesh;
        mesh->size = c.size;
        mesh->materials[0].texture = c.texture;
        scene.FinishConstruction(o);
        // An empty expectation is stricter than "no error": nothing at all may be logged.
        if (*c.expected) {
            EXPECT_EQ(log.Errors(c.expected), 1) << c.name;
            EXPECT_EQ(log.Errors(std::string("'") + c.name + "'"), 1) << c.name;
        } else {
            EXPECT_EQ(log.size(), 0u) << c.name;
        }
    }

    LogCapture log;
    GameObject* o = scene.CreateUnderConstruction("Sprite");
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->size = {-1, 1};
    sprite->sprite = "/abs/path";
    scene.FinishConstruction(o);
    // Both faults of the one sprite are reported, each with its own message; the first does not
    // hide the second.
    EXPECT_EQ(log.Errors("'Sprite': size (-1, 1)"), 1);
    EXPECT_EQ(log.Errors("'Sprite': sprite:"), 1);
}

}  // namespace
