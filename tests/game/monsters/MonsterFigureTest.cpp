// The shipped monsters as figures: each stands on the ground, its health bar floats just above
// its head, its collider is about as tall as it is, its main colour is its body's, it stays
// within the shape budget of a crowded fight, and each evolved form is taller than the one before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "game/monsters/Monster.h"
#include "tests/game/levels/ContentSupport.h"

namespace {

using content_test::ShippedContent;

// Shapes one monster may draw: a step holds up to ten of them within the map's budget.
constexpr int MAX_SHAPES = 40;

struct Figure {
    float bottom = std::numeric_limits<float>::max();
    float top = std::numeric_limits<float>::lowest();
    int shapes = 0;
};

// The vertical extent of every drawn shape below `root`, in the root's frame.
void Measure(const engine::Transform* t, const glm::mat4& rootFromWorld, Figure& f) {
    if (!t->gameObject()->activeSelf()) return;
    if (const auto* m = t->gameObject()->GetComponent<engine::MeshRenderer>();
        m && !m->materials.empty() && m->mesh != engine::MeshShape::Quad &&
        m->mesh != engine::MeshShape::Disk) {
        const glm::mat4 toRoot = rootFromWorld * t->localToWorldMatrix();
        const glm::vec3 half = m->size * 0.5f;
        const float centreY = toRoot[3][1];
        float reach = 0.f;
        if (m->mesh == engine::MeshShape::Sphere) {
            // An ellipsoid's exact reach along Y: the length of the Y row of its axes.
            const glm::vec3 row(toRoot[0][1] * half.x, toRoot[1][1] * half.y,
                                toRoot[2][1] * half.z);
            reach = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z);
        } else {
            reach = std::abs(toRoot[0][1]) * half.x + std::abs(toRoot[1][1]) * half.y +
                    std::abs(toRoot[2][1]) * half.z;
        }
        f.bottom = std::min(f.bottom, centreY - reach);
        f.top = std::max(f.top, centreY + reach);
        ++f.shapes;
    }
    for (const engine::Transform* c : t->children()) Measure(c, rootFromWorld, f);
}

// "#rrggbbaa", for messages.
std::string Hex(const engine::Color& c) {
    char text[10];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", int(std::lround(c.r * 255)),
                  int(std::lround(c.g * 255)), int(std::lround(c.b * 255)),
                  int(std::lround(c.a * 255)));
    return text;
}

Figure FigureOf(const game::Monster& monster) {
    Figure f;
    const engine::Transform* root = monster.gameObject()->transform();
    Measure(root, root->worldToLocalMatrix(), f);
    return f;
}

class MonsterFigure : public ShippedContent<> {
protected:
    std::vector<game::Monster*> Catalogue() {
        std::vector<game::Monster*> out;
        for (int id = 0;; ++id) {
            const std::string path = "Monsters/Monster" + std::to_string(id);
            if (!assets.Exists(path)) break;
            game::Monster* m = assets.Load<game::Monster>(path);
            EXPECT_NE(m, nullptr) << path;
            if (m) out.push_back(m);
        }
        return out;
    }
};

TEST_F(MonsterFigure, StandsOnTheGroundUnderItsHealthBarWithinItsCollider) {
    const auto monsters = Catalogue();
    ASSERT_GE(monsters.size(), 6u);
    for (game::Monster* m : monsters) {
        SCOPED_TRACE(m->gameObject()->name);
        const Figure f = FigureOf(*m);
        ASSERT_GT(f.shapes, 0);
        EXPECT_LE(f.shapes, MAX_SHAPES);
        EXPECT_NEAR(f.bottom, 0.f, 0.06f) << "its feet are on the ground";
        const float height = f.top - f.bottom;

        const engine::GameObject* bar = m->gameObject()->transform()->Find("HpBar")->gameObject();
        const float barY = bar->transform()->localPosition.y;
        EXPECT_GT(barY, f.top + 0.1f) << "the health bar clears the head";
        EXPECT_LT(barY, f.top + 0.9f) << "the health bar stays with its monster";

        const auto* collider = m->GetComponent<engine::CapsuleCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_GT(collider->height, 0.75f * height) << "figure " << height;
        EXPECT_LT(collider->height, 1.25f * height) << "figure " << height;
    }
}

TEST_F(MonsterFigure, HasItsMainColourOnItsBody) {
    for (game::Monster* m : Catalogue()) {
        SCOPED_TRACE(m->gameObject()->name);
        engine::Transform* body = m->gameObject()->transform()->Find("Body");
        ASSERT_NE(body, nullptr);
        const auto* mesh = body->gameObject()->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(mesh, nullptr);
        ASSERT_FALSE(mesh->materials.empty());
        EXPECT_EQ(Hex(mesh->materials.front().color), Hex(m->monsterCustomization.color));
    }
}

TEST_F(MonsterFigure, GrowsTallerAtEachEvolution) {
    int evolved = 0;
    for (game::Monster* m : Catalogue()) {
        game::Monster* next = m->evolutions.nextEvolution.Get();
        if (!next) continue;
        SCOPED_TRACE(m->gameObject()->name + " to " + next->gameObject()->name);
        EXPECT_GT(FigureOf(*next).top, FigureOf(*m).top * 1.15f);
        ++evolved;
    }
    EXPECT_GE(evolved, 3) << "the lines of the catalogue were all walked";
}

}  // namespace
