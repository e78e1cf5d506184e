// Every shipped monster stands as a player sees it: its lowest shape rests on the ground (a
// floating one hovers just above it), its health bar sits just over its highest shape, its
// collider covers the height it is drawn at, it stays within the shapes a map can afford for
// one monster, and some shape wears the colour its effects use. Its line holds together: a form
// and its next form name each other, and each evolved form stands taller than the one before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "game/monsters/Monster.h"
#include "tests/game/levels/ContentSupport.h"

namespace {

using namespace content_test;

// A floating monster may hover this high; below it, a shape sinks into the ground.
constexpr float HOVER = 0.2f, SINK = 0.12f;
// The health bar clears the highest shape by at most this much.
constexpr float BAR_CLEARANCE = 1.f;
// Shapes one monster may use, so that a map of them stays within the drawing budget.
constexpr int SHAPES_PER_MONSTER = 40;
// The collider's height may differ from the drawn height by this share of it.
constexpr float COLLIDER_SLACK = 0.3f;

struct Extent {
    float bottom = 1e9f, top = -1e9f;
    int shapes = 0;
};

// How far the shapes below `root` reach up and down. An ellipsoid's reach along Y is exact; every
// other shape is taken as its box.
Extent ExtentOf(const engine::GameObject& root) {
    Extent e;
    for (const engine::MeshRenderer* m : root.GetComponentsInChildren<engine::MeshRenderer>()) {
        if (m->materials.empty()) continue;
        ++e.shapes;
        const glm::mat4 world = m->transform()->localToWorldMatrix();
        // World Y of the mesh's centre and of its three half axes.
        const float centre = world[3][1];
        float reach = 0;
        if (m->mesh == engine::MeshShape::Sphere) {
            float squares = 0;
            for (int axis = 0; axis < 3; ++axis) {
                const float y = world[axis][1] * 0.5f * m->size[axis];
                squares += y * y;
            }
            reach = std::sqrt(squares);
        } else {
            for (int axis = 0; axis < 3; ++axis)
                reach += std::abs(world[axis][1] * 0.5f * m->size[axis]);
        }
        e.bottom = std::min(e.bottom, centre - reach);
        e.top = std::max(e.top, centre + reach);
    }
    return e;
}

float BarHeight(const engine::GameObject& root) {
    const engine::Transform* bar = root.transform()->Find("HpBar");
    return bar ? bar->position().y : -1.f;
}

class MonsterBodies : public ShippedContent<> {
protected:
    void SetUp() override {
        ShippedContent::SetUp();
        for (int k = 0;; ++k) {
            game::Monster* m = assets.Load<game::Monster>("Monsters/Monster" + std::to_string(k));
            if (!m) break;
            monsters.push_back(m);
        }
        ASSERT_GT(monsters.size(), 1u);
    }
    static std::string Label(const game::Monster* m) {
        return "Monster" + std::to_string(m->monsterId) + " (" + m->gameObject()->name + ")";
    }

    std::vector<game::Monster*> monsters;
};

TEST_F(MonsterBodies, StandOnTheGroundUnderTheirHealthBarWithinTheirShapeBudget) {
    for (const game::Monster* m : monsters) {
        SCOPED_TRACE(Label(m));
        const engine::GameObject& root = *m->gameObject();
        const Extent e = ExtentOf(root);
        ASSERT_GT(e.shapes, 0);
        EXPECT_LE(e.shapes, SHAPES_PER_MONSTER);
        EXPECT_GE(e.bottom, -SINK) << "a shape sinks into the ground";
        EXPECT_LE(e.bottom, HOVER) << "the monster floats off the ground";
        const float bar = BarHeight(root);
        EXPECT_GE(bar, e.top - 0.05f) << "the health bar is inside the body";
        EXPECT_LE(bar, e.top + BAR_CLEARANCE) << "the health bar floats far above the body";
        const auto* collider = root.GetComponent<engine::CapsuleCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_NEAR(collider->height, e.top, COLLIDER_SLACK * e.top);
    }
}

TEST_F(MonsterBodies, SomeShapeWearsTheMonstersColour) {
    for (const game::Monster* m : monsters) {
        const auto renderers = m->gameObject()->GetComponentsInChildren<engine::MeshRenderer>();
        const bool worn = std::any_of(renderers.begin(), renderers.end(), [&](const auto* r) {
            return !r->materials.empty() &&
                   r->materials.front().color == m->monsterCustomization.color;
        });
        EXPECT_TRUE(worn) << Label(m);
    }
}

TEST_F(MonsterBodies, FormsOfALineNameEachOtherAndGrow) {
    std::set<const game::Monster*> seen;
    for (const game::Monster* m : monsters) {
        SCOPED_TRACE(Label(m));
        const game::Monster* next = m->evolutions.nextEvolution.Get();
        const game::Monster* previous = m->evolutions.previousEvolution.Get();
        EXPECT_EQ(m->evolutions.nextEvolution.empty(), next == nullptr) << "a dangling next form";
        if (previous) {
            EXPECT_EQ(previous->evolutions.nextEvolution.Get(), m);
        }
        if (!next) continue;
        EXPECT_EQ(next->evolutions.previousEvolution.Get(), m) << "the next form names another";
        EXPECT_TRUE(seen.insert(next).second) << "two forms evolve into " << Label(next);
        EXPECT_GT(ExtentOf(*next->gameObject()).top, ExtentOf(*m->gameObject()).top)
            << Label(next) << " is not taller";
        EXPECT_GT(next->gameObject()->GetComponent<engine::CapsuleCollider>()->height,
                  m->gameObject()->GetComponent<engine::CapsuleCollider>()->height);
    }
}

}  // namespace
