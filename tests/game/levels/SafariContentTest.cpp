// The shipped safari maps and their home-screen buttons hold what a capture run relies on: one
// step with nothing on it but the player's standing point, roam points spread ahead of the player
// on ground the monsters can walk between, with no decoration standing in their way, pools the
// player can mostly capture from, and buttons that each open one of the maps. On the screen at
// 540 x 1170 the safari cards and the in-game time bar keep clear of the other widgets and
// every word stays readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/MVBehaviour.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/core/TimeBar.h"
#include "game/levels/BSafari.h"
#include "game/levels/Safari.h"
#include "game/monsters/Monster.h"
#include "tests/game/levels/ContentSupport.h"

namespace {

using namespace content_test;

constexpr int SHIPPED_SAFARIS = 2;
// Clearance round a roam point: a monster's body inside the navigation mesh's edge.
constexpr float ROAM_MARGIN = 1.f;
// Decoration lower than this may lie on the roaming ground: flowers, cracks and grass that a
// monster steps through.
constexpr float LOW_DECORATION = 0.6f;

// The corners of the box a mesh fills in its own space, by the shape conventions.
glm::vec3 MeshExtent(const engine::MeshRenderer& m) {
    using engine::MeshShape;
    switch (m.mesh) {
        case MeshShape::Capsule:
        case MeshShape::Cylinder:
        case MeshShape::Cone:
            return {m.size.x, m.size.y, m.size.x};
        case MeshShape::Disk:
            return {m.size.x, 0.f, m.size.x};
        case MeshShape::Quad:
            return {m.size.x, m.size.y, 0.f};
        case MeshShape::Box:
        case MeshShape::Sphere:
            break;
    }
    return m.size;
}

Bounds WorldBounds(const engine::MeshRenderer& m) {
    const glm::mat4 world = m.transform()->localToWorldMatrix();
    const glm::vec3 half = MeshExtent(m) * 0.5f;
    Bounds b;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1 ? 1 : -1) * half.x, (i & 2 ? 1 : -1) * half.y,
                               (i & 4 ? 1 : -1) * half.z);
        b.Add(glm::vec3(world * glm::vec4(corner, 1.f)));
    }
    return b;
}

class SafariContent : public ShippedContent<::testing::TestWithParam<int>> {
protected:
    std::string Path() const { return "Maps/Safari" + std::to_string(GetParam()); }
    game::Safari* Safari() { return assets.Load<game::Safari>(Path()); }
};

TEST_P(SafariContent, ItsOneStepHoldsOnlyTheStandingPointAtTheOrigin) {
    game::Safari* s = Safari();
    ASSERT_NE(s, nullptr) << Path();
    const engine::Transform* steps = s->transform()->children().at(0);
    EXPECT_EQ(steps->gameObject()->name, "Steps");
    EXPECT_NE(steps->gameObject()->GetComponent<game::Steps>(), nullptr);
    // The spawned monsters go under the current step: a second step would never be reached.
    ASSERT_EQ(steps->children().size(), 1u);
    const engine::Transform* step = steps->children()[0];
    EXPECT_NE(step->gameObject()->GetComponent<game::Step>(), nullptr);
    ASSERT_EQ(step->children().size(), 1u) << "placed monsters would join the ten spawned ones";
    EXPECT_EQ(step->children()[0]->gameObject()->name, "Stand");
    EXPECT_LT(glm::length(step->children()[0]->position()), 1e-4f);
}

TEST_P(SafariContent, RoamPointsSpreadAheadOfThePlayerOnWalkableGround) {
    game::Safari* s = Safari();
    ASSERT_NE(s, nullptr) << Path();
    const engine::Transform* roam = s->roamPoints.Get();
    ASSERT_NE(roam, nullptr);
    EXPECT_TRUE(roam->IsChildOf(s->transform()));
    EXPECT_FALSE(roam->IsChildOf(s->transform()->children()[0])) << "not under the steps";
    ASSERT_GE(roam->children().size(), 8u);
    EXPECT_LE(roam->children().size(), 12u);

    const std::vector<engine::Collider*> ground = WalkableColliders(*s->gameObject());
    ASSERT_FALSE(ground.empty());
    Bounds spread;
    for (const engine::Transform* point : roam->children()) {
        const glm::vec3 p = point->position();
        spread.Add(p);
        // A destination is a place, not a thing: anything on it would be drawn or collide.
        EXPECT_EQ(point->gameObject()->components().size(), 1u) << point->Path();
        EXPECT_TRUE(point->children().empty()) << point->Path();
        EXPECT_GT(p.z, 5.f) << point->Path() << " in front of the player";
        EXPECT_TRUE(Walkable(*s->gameObject(), p, ROAM_MARGIN))
            << point->Path() << " at " << p.x << ", " << p.z;
    }
    EXPECT_GE(spread.high.x - spread.low.x, 12.f) << "the monsters roam across the view";
    EXPECT_GE(spread.high.z - spread.low.z, 12.f) << "near and far";
}

TEST_P(SafariContent, EveryRoamPointCanBeWalkedToFromEveryOther) {
    game::Safari* s = Safari();
    ASSERT_NE(s, nullptr) << Path();
    const engine::NavMeshSurface* surface = s->GetComponent<engine::NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    std::vector<glm::vec3> triangles;
    for (engine::Collider* c : WalkableColliders(*s->gameObject())) c->AppendTriangles(triangles);
    engine::NavMeshBuildResult built = engine::BuildNavMesh(triangles, surface->settings);
    ASSERT_NE(built.mesh, nullptr) << built.error;

    engine::Scene scene;
    engine::NavWorld& nav = engine::NavWorld::Of(scene);
    nav.SetMesh(built.mesh.release(), nullptr);
    const auto& points = s->roamPoints->children();
    ASSERT_FALSE(points.empty());
    // Reaching all from the first joins them all: paths run both ways on this mesh.
    const glm::vec3 from = points[0]->position();
    for (const engine::Transform* point : points) {
        glm::vec3 onMesh;
        EXPECT_TRUE(nav.SamplePosition(point->position(), 0.3f, onMesh)) << point->Path();
        engine::NavMeshPath path;
        EXPECT_TRUE(nav.CalculatePath(from, point->position(), path)) << point->Path();
        EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete) << point->Path();
    }
}

TEST_P(SafariContent, NoDecorationStandsOnTheRoamingGround) {
    game::Safari* s = Safari();
    ASSERT_NE(s, nullptr) << Path();
    const std::vector<engine::Collider*> ground = WalkableColliders(*s->gameObject());
    ASSERT_FALSE(ground.empty());
    int meshes = 0;
    for (engine::MeshRenderer* m :
         s->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
        ++meshes;
        const Bounds b = WorldBounds(*m);
        for (engine::Collider* c : ground) {
            const Bounds walk = BoundsOf(*c);
            // The ground itself reaches under everything; only what rises from it counts.
            if (b.high.y - walk.high.y <= LOW_DECORATION) continue;
            EXPECT_FALSE(b.OverlapsXZ(walk))
                << m->transform()->Path() << " rises " << b.high.y - walk.high.y
                << " over the roaming ground: the monsters would walk through it";
        }
    }
    EXPECT_GE(meshes, 100) << "a landscape, not a test floor";
    EXPECT_LE(meshes, SHAPE_BUDGET) << "the world must stay quick to draw on two cores";
}

TEST_P(SafariContent, MostOfThePoolCanBeCaptured) {
    game::Safari* s = Safari();
    ASSERT_NE(s, nullptr) << Path();
    ASSERT_FALSE(s->monsterPool.empty());
    int capturable = 0;
    for (const auto& entry : s->monsterPool) {
        const game::Monster* m = entry.Get();
        ASSERT_NE(m, nullptr) << entry.path;
        if (m->CanBeCaptured()) ++capturable;
    }
    // A draw repeats the pool's entries with their weights: most of the ten must be catchable.
    EXPECT_GE(2 * capturable, int(s->monsterPool.size())) << Path();
}

INSTANTIATE_TEST_SUITE_P(EveryOne, SafariContent, ::testing::Range(0, SHIPPED_SAFARIS));

// The main scene at the phone size the game is drawn for, at the home screen.
class SafariScreens : public PhoneScreen {
protected:
    void SetUp() override {
        PhoneScreen::SetUp();
        env.scene->Tick(1.f / 60.f);
    }

    engine::Rect RectOf(const std::string& path) const {
        engine::GameObject* o = Find(path);
        EXPECT_NE(o, nullptr) << path;
        const engine::RectTransform* r = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        EXPECT_NE(r, nullptr) << path;
        return r ? r->screenRect() : engine::Rect{};
    }
    // The box with the shadow its outline casts, as drawn.
    engine::Rect DrawnRectOf(const std::string& path) const {
        engine::Rect r = RectOf(path);
        const engine::GameObject* o = Find(path);
        if (const engine::Outline* outline = o ? o->GetComponent<engine::Outline>() : nullptr) {
            const glm::vec2 shift =
                outline->effectDistance * o->GetComponent<engine::RectTransform>()->pixelsPerUnit();
            r.min = glm::min(r.min, r.min + shift);
            r.size += glm::abs(shift);
        }
        return r;
    }
    static void ExpectReadable(const engine::GameObject& under) {
        int texts = 0;
        for (const engine::Text* t : under.GetComponentsInChildren<engine::Text>(true)) {
            ++texts;
            EXPECT_GE(PixelsHigh(*t), MIN_TEXT_PIXELS)
                << t->transform()->Path() << " '" << t->text << "'";
        }
        EXPECT_GT(texts, 0) << under.name << " says what it is";
    }

    std::vector<game::BSafari*> Buttons() const {
        std::vector<game::BSafari*> out;
        if (engine::GameObject* row = Find("Canvas/MenuHome/Safaris"))
            for (const engine::Transform* t : row->transform()->children())
                if (auto* b = t->gameObject()->GetComponent<game::BSafari>()) out.push_back(b);
        return out;
    }
};

TEST_F(SafariScreens, EachShippedSafariHasOneButtonThatIsItsOwnCard) {
    const std::vector<game::BSafari*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), size_t(SHIPPED_SAFARIS));
    std::vector<std::string> maps;
    int previousUnlock = 1;
    for (const game::BSafari* b : buttons) {
        const std::string where = b->gameObject()->name;
        // The code tints the card it finds on the button's own object.
        ASSERT_NE(b->bSafari.Get(), nullptr) << where;
        EXPECT_EQ(b->bSafari->gameObject(), b->gameObject()) << where;
        EXPECT_NE(b->GetComponent<engine::Image>(), nullptr) << where;
        ASSERT_NE(b->safariMap.Get(), nullptr) << where << " " << b->safariMap.path;
        maps.push_back(b->safariMap.path);
        // The banner goes with the card: hiding the row hides it too.
        ASSERT_NE(b->bannerUnlock.Get(), nullptr) << where;
        EXPECT_TRUE(b->bannerUnlock->transform()->IsChildOf(b->transform())) << where;
        EXPECT_NE(b->bannerUnlock.Get(), b->gameObject()) << where;
        // A safari is a reward for progress, later ones later.
        EXPECT_GT(b->levelUnlock, previousUnlock) << where;
        previousUnlock = b->levelUnlock;
        ExpectReadable(*b->gameObject());
    }
    for (int i = 0; i < SHIPPED_SAFARIS; ++i)
        EXPECT_EQ(std::count(maps.begin(), maps.end(), "Maps/Safari" + std::to_string(i)), 1)
            << "Maps/Safari" << i;
}

TEST_F(SafariScreens, TheSafariCardsKeepClearOfTheRestOfTheHomeScreen) {
    ASSERT_EQ(Buttons().size(), size_t(SHIPPED_SAFARIS));
    const std::array<const char*, 5> others = {"Canvas/MenuHome/Title", "Canvas/MenuHome/Subtitle",
                                               "Canvas/MenuHome/bPlay", "Canvas/MenuHome/bSetting",
                                               "Canvas/TeamPanel"};
    std::vector<engine::Rect> cards;
    for (const game::BSafari* b : Buttons()) {
        const std::string card = "Canvas/MenuHome/Safaris/" + b->gameObject()->name;
        const engine::Rect drawn = DrawnRectOf(card);
        // The locked banner may hang over the card's edge: it must not cover anything either.
        const engine::Rect banner = RectOf(b->bannerUnlock->transform()->Path());
        for (const engine::Rect& r : {drawn, banner}) {
            EXPECT_GE(r.min.x, 0.f) << card;
            EXPECT_LE(r.max().x, PHONE_WIDTH) << card;
            for (const char* other : others)
                EXPECT_FALSE(Overlap(r, DrawnRectOf(other))) << card << " covers " << other;
        }
        for (const engine::Rect& c : cards) EXPECT_FALSE(Overlap(c, drawn)) << card;
        cards.push_back(drawn);
        // Big enough for a thumb.
        EXPECT_GE(drawn.size.y, 90.f) << card;
        EXPECT_GE(drawn.size.x, 180.f) << card;
    }
}

TEST_F(SafariScreens, TheTimeBarFillsAFilledImageInsideItselfBesideTheBackButton) {
    engine::GameObject* barObject = Find("Canvas/MenuGame/TimeBar");
    ASSERT_NE(barObject, nullptr);
    const game::TimeBar* bar = barObject->GetComponent<game::TimeBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(barObject->activeSelf()) << "shown by the safari only";
    const engine::Image* fill = bar->fillBar.Get();
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(fill->transform()->IsChildOf(barObject->transform()));
    EXPECT_EQ(fill->imageType, engine::ImageType::Filled);
    EXPECT_EQ(fill->fillMethod, engine::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.f) << "full when the run starts";

    const engine::Rect frame = RectOf("Canvas/MenuGame/TimeBar");
    const engine::Rect drawnFill = fill->rectTransform()->screenRect();
    EXPECT_GE(drawnFill.min.x, frame.min.x);
    EXPECT_LE(drawnFill.max().x, frame.max().x);
    EXPECT_GE(drawnFill.min.y, frame.min.y);
    EXPECT_LE(drawnFill.max().y, frame.max().y);
    EXPECT_GE(drawnFill.size.x, 0.5f * frame.size.x) << "most of the bar is the count-down";
    EXPECT_FALSE(Overlap(DrawnRectOf("Canvas/MenuGame/bBack"), frame));
    EXPECT_GT(frame.min.y, PHONE_HEIGHT * 0.8f) << "at the top of the screen";
    EXPECT_LE(frame.max().x, PHONE_WIDTH);
    ExpectReadable(*barObject);
}

}  // namespace
