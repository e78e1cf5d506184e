// What the content tests of the levels share. They read the shipped templates and the main scene
// the way the game loads them: a fixture makes the shipped content, with the build's synthesised
// sounds laid over it, the current asset database, and another shows the main scene
// on the phone screen the interface is drawn for. Beside them: the ground a map's monsters can
// walk on, and the boxes of widgets on that screen.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Services.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/MVBehaviour.h"
#include "tests/game/GameTestSupport.h"

namespace content_test {

// The phone screen the interface is laid out for, in pixels.
constexpr int PHONE_WIDTH = 540, PHONE_HEIGHT = 1170;
// The smallest text a player can read on that screen, in pixels.
constexpr float MIN_TEXT_PIXELS = 14.f;
// Shapes the software renderer draws for a whole map and still keeps its frame rate on two cores.
constexpr int SHAPE_BUDGET = 400;

// The shipped content as the current asset database. `Base` is ::testing::Test or, for a table
// of cases, a ::testing::TestWithParam.
template <class Base = ::testing::Test>
class ShippedContent : public Base {
protected:
    void SetUp() override {
        assets.AddOverlay(CUBETAMER_GENERATED_ASSETS);  // the synthesised sounds
        engine::AssetDatabase::SetCurrent(&assets);
    }
    void TearDown() override {
        // The scene's objects were cloned from the database's templates: they go first.
        env.scene.reset();
        engine::AssetDatabase::SetCurrent(nullptr);
    }

    test_support::GameTestEnvironment env;
    engine::AssetDatabase assets{CUBETAMER_ASSETS};
};

// The main scene built on the phone screen, its hooks run, not yet ticked.
class PhoneScreen : public ShippedContent<> {
protected:
    void SetUp() override {
        ShippedContent::SetUp();
        _screen = {engine::Services::ScreenWidth(), engine::Services::ScreenHeight()};
        engine::Services::SetScreenSize(PHONE_WIDTH, PHONE_HEIGHT);
        game::MVBehaviour::ClearRegistry();
        assets.LoadScene("Main", *env.scene);
    }
    void TearDown() override {
        ShippedContent::TearDown();
        engine::Services::SetScreenSize(_screen.first, _screen.second);
    }

    engine::GameObject* Find(const std::string& path) const { return env.scene->Find(path); }

private:
    std::pair<int, int> _screen;
};

// Where a component's object lies on the screen.
inline engine::Rect RectOf(const engine::Component* c) {
    return c->GetComponent<engine::RectTransform>()->screenRect();
}

// Whether `r` lies wholly on the phone screen.
inline bool Inside(const engine::Rect& r) {
    return r.min.x >= 0.f && r.max().x <= PHONE_WIDTH && r.min.y >= 0.f &&
           r.max().y <= PHONE_HEIGHT;
}

inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// How tall a text's letters are drawn, in screen pixels.
inline float PixelsHigh(const engine::Text& t) {
    return float(t.fontSize) * t.rectTransform()->pixelsPerUnit().y;
}

// An axis-aligned box in world space, empty until a point is added.
struct Bounds {
    glm::vec3 low{1e9f}, high{-1e9f};
    void Add(const glm::vec3& p) { low = glm::min(low, p), high = glm::max(high, p); }
    bool OverlapsXZ(const Bounds& o) const {
        return low.x < o.high.x && o.low.x < high.x && low.z < o.high.z && o.low.z < high.z;
    }
};

// The colliders below `map` that the navigation mesh is built from.
inline std::vector<engine::Collider*> WalkableColliders(const engine::GameObject& map) {
    std::vector<engine::Collider*> out;
    for (engine::Collider* c : map.GetComponentsInChildren<engine::Collider>())
        if (c->walkable) out.push_back(c);
    return out;
}

inline Bounds BoundsOf(const engine::Collider& c) {
    std::vector<glm::vec3> triangles;
    c.AppendTriangles(triangles);
    Bounds b;
    for (const glm::vec3& v : triangles) b.Add(v);
    return b;
}

// Whether a walkable collider of the map lies under `p`, with `margin` to spare all round.
inline bool Walkable(const engine::GameObject& map, const glm::vec3& p, float margin) {
    for (const engine::Collider* c : WalkableColliders(map)) {
        const Bounds b = BoundsOf(*c);
        if (p.x - margin >= b.low.x && p.x + margin <= b.high.x && p.z - margin >= b.low.z &&
            p.z + margin <= b.high.z && std::abs(b.high.y - p.y) < 0.3f)
            return true;
    }
    return false;
}

}  // namespace content_test
