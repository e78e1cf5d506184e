// The health bar: markers laid out from maxHp at creation, the fill in the side's colour, facing
// the camera; and companions destroyed with their object.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/fx/LookAtConstraint.h"
#include "engine/ui/Image.h"
#include "game/monsters/DestroyOnDeath.h"
#include "game/monsters/HpBar.h"
#include "tests/game/monsters/MonsterWorld.h"

using namespace game;
using monsters_test::MonsterSetup;
using monsters_test::MonsterWorld;

namespace {

// Assembles a monster with a health bar by hand and checks what the bar makes of it: its markers,
// its fill, the way it faces and when it is hidden. WithBar wires up the parts while the monster
// is under construction and finishes it last, since the markers are laid out at creation. It
// leaves the newest bar in a shared field, which Markers and the tests read afterwards. Changes
// made later, to health for instance, show after another frame.
class HealthBar : public MonsterWorld {
protected:
    void SetUp() override {
        MonsterWorld::SetUp();
        Frame();
        // The template for the markers lives in storage, apart from the scene under test, and each
        // bar refers to it through its step.
        _marker = storage.CreateGameObject("Marker");
        _marker->AddComponent<engine::Image>();
    }
    // A monster with its bar; the first layout is inactive when `firstLayoutActive` is false.
    Monster* WithBar(float hp, bool enemy, bool firstLayoutActive = true) {
        Monster* m = BuildMonster(*env.scene, nullptr, {{0, 0, 0}, hp, 5, false});
        m->SetEnemy(enemy);
        engine::Scene& s = *env.scene;
        engine::GameObject* o = s.CreateUnderConstruction("HpBar", m->transform());
        auto* look = o->AddComponent<engine::LookAtConstraint>();
        // An empty source for the bar to fill in. Its weight of 0.7 is what the camera test
        // expects to find unchanged.
        look->AddSource(nullptr, 0.7f);
        bar = o->AddComponent<HpBar>();
        engine::GameObject* fill = s.CreateUnderConstruction("Bar", o->transform());
        engine::GameObject* image = s.CreateUnderConstruction("Fill", fill->transform());
        image->AddComponent<engine::Image>();
        // This object carries no image of its own; the image sits on the child, and fillBar has to
        // find it from here.
        bar->hpBar = fill;
        for (int i = 0; i < 2; ++i)
            bar->layout.emplace_back(s.CreateUnderConstruction("Layout", o->transform()));
        // Must happen before FinishConstruction, because the layout that receives the markers is
        // picked at creation.
        if (!firstLayoutActive) bar->layout[0]->SetActive(false);
        bar->step = engine::AssetRef<engine::GameObject>(_marker);
        // From here on the bar is live. Anything set on it later would come too late for the
        // markers.
        s.FinishConstruction(m->gameObject());
        return m;
    }
    // Reads the newest bar, so a test with several monsters must look at one before building the
    // next.
    std::vector<engine::Transform*> Markers(int layout) const {
        return bar->layout[size_t(layout)]->transform()->children();
    }

    HpBar* bar = nullptr;

private:
    engine::GameObject* _marker = nullptr;
};

TEST_F(HealthBar, OneMarkerPerUnitOfMaxHealthTheLastOneHidden) {
    struct Case {
        float maxHp;
        int markers;  // the last one has scale zero
    };
    // Parts of a point round up: 4.5 gives five markers, of which four can be seen. A maximum of 1
    // gives a single hidden marker, and zero or less gives none.
    const Case cases[] = {{3, 3}, {4.5f, 5}, {1, 1}, {0, 0}, {-2, 0}};
    for (const Case& c : cases) {
        WithBar(c.maxHp, true);
        const auto markers = Markers(0);
        // Fatal on a mismatch, as the loop below relies on the count to know which marker is the
        // last. With no markers it does not run at all.
        ASSERT_EQ(int(markers.size()), c.markers) << c.maxHp;
        for (size_t i = 0; i < markers.size(); ++i)
            EXPECT_EQ(markers[i]->localScale, glm::vec3(i + 1 == markers.size() ? 0.f : 1.f))
                << c.maxHp << " marker " << i;
    }
}

TEST_F(HealthBar, AGreatDealOfHealthGetsAFewMarkersEachWorthSeveralPoints) {
    struct Case {
        float maxHp;
        int markers;
        int points;  // health one marker stands for
    };
    // Up to MAX_MARKERS one per point; past it the fewest points per marker within the cap.
    const Case cases[] = {{30, 30, 1},    {31, 16, 2},          {59.5f, 30, 2},
                          {1000, 30, 34}, {1000000, 30, 33334}, {3.4e38f, 30, 71582789}};
    // Points per marker are health / 30 rounded up, and markers are health / points rounded up.
    // For 31 that is 2 points and 15.5, so 16 markers; for 1000 it is 34 points and 30 markers.
    // The largest case expects 71582789, which is 2147483647 / 30 rounded up: health beyond the
    // range of an int counts as the largest int.
    for (const Case& c : cases) {
        WithBar(c.maxHp, true);
        const auto markers = Markers(0);
        EXPECT_EQ(int(markers.size()), c.markers) << c.maxHp;
        EXPECT_EQ(bar->pointsPerMarker(), c.points) << c.maxHp;
        EXPECT_LE(int(markers.size()), HpBar::MAX_MARKERS) << c.maxHp;
        ASSERT_FALSE(markers.empty());
        EXPECT_EQ(markers.back()->localScale, glm::vec3(0.f)) << c.maxHp;
    }
}

TEST_F(HealthBar, MarkersGoToTheSecondLayoutWhenTheFirstIsInactive) {
    WithBar(3, true, false);
    // The inactive layout must stay empty, so the markers are moved over and not laid out twice.
    EXPECT_EQ(Markers(0).size(), 0u);
    EXPECT_EQ(Markers(1).size(), 3u);
}

TEST_F(HealthBar, MarkersFollowMaxHealthAtCreationNotLaterBoosts) {
    Monster* m = WithBar(2, false);
    Frame();
    m->BoostStats(2, 1);
    Frame();
    // Still the two from a maximum of 2 at creation. The fill is a share of health and not a
    // count, so it can stay full through the boost.
    EXPECT_EQ(Markers(0).size(), 2u);
    EXPECT_FLOAT_EQ(bar->fillBar()->fillAmount(), 1.f);
}

TEST_F(HealthBar, TheFillShowsTheShareOfHealthInTheSidesColour) {
    struct Case {
        const char* name;
        bool enemy;
        float hp;
        float fill;
        engine::Color color;
    };
    // The maximum is 3 in each case, so 1.5 fills half and 1 a third, while 4 would give 1.33 and
    // is held at 1.
    const Case cases[] = {
        {"enemy at half", true, 1.5f, 0.5f, engine::Color(1, 0, 0, 1)},
        {"team monster at a third", false, 1.f, 1.f / 3, engine::Color(0, 1, 0, 1)},
        {"healed above max", false, 4.f, 1.f, engine::Color(0, 1, 0, 1)}};
    for (const Case& c : cases) {
        Monster* m = WithBar(3, c.enemy);
        Frame();
        // Written straight to the field, with no damage or healing call to announce it; the bar
        // has to pick it up on the next frame.
        m->hp = c.hp;
        Frame();
        engine::Image* fill = bar->fillBar();
        ASSERT_NE(fill, nullptr) << c.name;
        EXPECT_NEAR(fill->fillAmount(), c.fill, 1e-4f) << c.name;
        EXPECT_EQ(fill->color.r, c.color.r) << c.name;
        EXPECT_EQ(fill->color.g, c.color.g) << c.name;
        EXPECT_EQ(fill->color.a, 1.f) << c.name;
    }
}

TEST_F(HealthBar, TheBarFacesTheCameraKeepingItsWeightAndThePlayerWithoutOne) {
    struct Case {
        const char* name;
        bool camera;
    };
    for (const Case c : {Case{"a camera", true}, Case{"no camera", false}}) {
        engine::GameObject* eye = nullptr;
        if (c.camera) {
            eye = env.scene->CreateGameObject("Camera");
            eye->AddComponent<engine::Camera>();
        }
        WithBar(3, true);
        Frame();
        const auto& sources = bar->lookAtConstraintHp()->sources;
        // Still a single source: the empty one was filled in rather than a second one added, which
        // is how its weight survives.
        ASSERT_EQ(sources.size(), 1u) << c.name;
        EXPECT_EQ(sources[0].sourceTransform.Get(),
                  c.camera ? eye->transform() : player->transform())
            << c.name;
        EXPECT_FLOAT_EQ(sources[0].weight, 0.7f) << c.name;
        // Taken away at once, or the case without a camera would still find this one.
        if (eye) env.scene->DestroyImmediate(eye);
    }
}

TEST_F(HealthBar, ABarBesideThePathTurnsItsFaceToTheEyeNotToThePlayer) {
    // As on a safari: the eye high behind the player, a monster well off to one side.
    engine::GameObject* eye = env.scene->CreateGameObject("Camera");
    eye->AddComponent<engine::Camera>();
    eye->transform()->SetPosition({0, 9, -12});
    player->transform()->SetPosition({0, 0, 0});
    Monster* m = WithBar(3, true);
    m->transform()->SetPosition({9, 0, 14});
    // The bar ends up near (9, 1.5, 14). From there the directions to the eye and to the player
    // lie about 24 degrees apart, a dot product near 0.91, so the two limits below cannot both
    // hold for a bar that faces the player.
    bar->transform()->localPosition = {0, 1.5f, 0};
    Frame();
    const engine::Transform* t = bar->transform();
    const glm::vec3 toEye = glm::normalize(eye->transform()->position() - t->position());
    const glm::vec3 toPlayer = glm::normalize(player->transform()->position() - t->position());
    EXPECT_GT(glm::dot(t->forward(), toEye), 0.999f) << "the face looks at the eye";
    EXPECT_LT(glm::dot(t->forward(), toPlayer), 0.95f) << "not at the player below it";
    // Facing the eye still leaves the bar free to roll about that direction; a right axis without
    // height rules this out.
    EXPECT_NEAR(t->right().y, 0.f, 1e-4f) << "its long edge stays level";
}

TEST_F(HealthBar, HidingAndIdlingDeactivateTheBar) {
    Monster* a = WithBar(3, true);
    // Kept aside because the second WithBar call below replaces the shared field.
    HpBar* first = bar;
    a->HideHpBar();
    EXPECT_FALSE(first->gameObject()->activeSelf());
    Monster* b = WithBar(3, true);
    b->SetIdle();
    EXPECT_FALSE(bar->gameObject()->activeSelf());
}

TEST_F(HealthBar, CompanionsGoWithTheObjectThatCarriesDestroyOnDeath) {
    engine::GameObject* holder = env.scene->CreateGameObject("Holder");
    auto* cleanup = holder->AddComponent<DestroyOnDeath>();
    engine::GameObject* fx = env.scene->CreateGameObject("Fx");
    engine::GameObject* keep = env.scene->CreateGameObject("Keep");
    // The empty entry checks that a missing companion is passed over and does not stop the
    // clean-up.
    cleanup->objects = {fx, nullptr};
    // These references turn false once their object is gone, which a plain pointer could not show.
    // The second object is not listed as a companion and must survive.
    const engine::Ref<engine::GameObject> fxRef(fx), keepRef(keep);
    env.scene->Destroy(holder);
    // Destroy does not act at once, so two frames are run: time for the holder to go and for its
    // companion to follow.
    Frame();
    Frame();
    EXPECT_FALSE(fxRef);
    EXPECT_TRUE(keepRef);
}

}  // namespace
