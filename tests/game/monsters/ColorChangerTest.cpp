// Tints below an object: fade in, hold, fade back at twice the length, alpha kept.
#include <gtest/gtest.h>

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "game/monsters/ColorChanger.h"
#include "tests/game/GameTestSupport.h"

using namespace game;
using engine::Color;

namespace {

// The changer sits on the monster object and tints what hangs below it. Tests attach parts to the
// monster, or to another object when the part has to outlive the changer.
class Tints : public ::testing::Test {
protected:
    engine::MeshRenderer* Mesh(engine::GameObject* parent, Color c, int materials = 1) {
        auto* o = env.scene->CreateGameObject("part", parent->transform());
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->materials.assign(size_t(materials), engine::Material{});
        // Every slot gets the same starting colour, so a slot that was skipped by a tint is easy
        // to tell apart.
        for (auto& m : r->materials) m.color = c;
        return r;
    }
    // Adding 0.5 rounds to the nearest whole frame, so 1.05 s gives 63 ticks even if the product
    // falls just short of 63.
    void Run(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) env.scene->Tick(1.f / 60);
    }
    static void ExpectColor(const Color& got, const Color& want, const char* when) {
        EXPECT_NEAR(got.r, want.r, 0.02) << when;
        EXPECT_NEAR(got.g, want.g, 0.02) << when;
        EXPECT_NEAR(got.b, want.b, 0.02) << when;
        EXPECT_NEAR(got.a, want.a, 0.02) << when;
    }

    // The order of these three members matters: the monster is created in env's scene and the
    // changer is added to the monster.
    test_support::GameTestEnvironment env;
    engine::GameObject* monster = env.scene->CreateGameObject("monster");
    ColorChanger* changer = monster->AddComponent<ColorChanger>();
};

// Counted from the change, the checks fall at 1.05 s, 3.45 s, 3.75 s and 5.65 s. The hold ends at
// 1 + 2.5 = 3.5 s and the fade back at 3.5 + 2 = 5.5 s.
TEST_F(Tints, FadeInHoldAndFadeBackTakeOneTwoAndAHalfAndTwoSeconds) {
    const Color blue(0, 0, 1, 1);
    auto* body = Mesh(monster, blue, 2);
    Run(0.1f);
    changer->ChangeColorRec(Color::Red(), 1, 2.5f);
    Run(1.05f);
    ExpectColor(body->materials[0].color, Color::Red(), "after the fade in");
    ExpectColor(body->materials[1].color, Color::Red(), "every material");
    Run(2.4f);
    ExpectColor(body->materials[0].color, Color::Red(), "held");
    Run(0.3f);
    // This is 0.25 s into the fade back, so blue must have started to return without being
    // complete.
    EXPECT_GT(body->materials[0].color.b, 0.05f) << "fading back 3.5 s in";
    EXPECT_LT(body->materials[0].color.b, 0.95f);
    Run(1.9f);
    ExpectColor(body->materials[0].color, blue, "back after 5.5 s");
}

// A fade of 0 applies the colour within the call, before any tick, and a hold of -1 means it is
// never taken back. The tint's own alpha of 1 is ignored in favour of the part's 0.5.
TEST_F(Tints, AChangeKeepsTransparencyAndAnInstantOneLasts) {
    auto* glass = Mesh(monster, Color(1, 1, 1, 0.5f));
    changer->ChangeColorRec(Color(1, 0, 0, 1), 0, -1);
    ExpectColor(glass->materials[0].color, Color(1, 0, 0, 0.5f), "at once, half transparent");
    Run(10);
    ExpectColor(glass->materials[0].color, Color(1, 0, 0, 0.5f), "for good");
}

// The part is switched off before the change, so it is skipped when the renderers are gathered.
// The fade back takes twice the fade in, which is 0 here, so the sprite is white again right after
// the hold.
TEST_F(Tints, InactivePartsAreLeftAloneAndSpritesAreTintedWhole) {
    auto* hidden = Mesh(monster, Color::White());
    hidden->gameObject()->SetActive(false);
    auto* disk = env.scene->CreateGameObject("disk", monster->transform())->AddComponent<engine::SpriteRenderer>();
    changer->ChangeColorRec(Color::Green(), 0, 1);
    ExpectColor(hidden->materials[0].color, Color::White(), "inactive");
    ExpectColor(disk->color, Color::Green(), "sprite");
    Run(1.1f);
    ExpectColor(disk->color, Color::White(), "restored at once after the hold");
}

// The tinted part hangs below a separate cube, so destroying the monster removes the changer but
// not the mesh. This happens at 0.5 s, before the hold of 1 s ends, and the tint simply stays.
TEST_F(Tints, NothingIsRestoredOnceTheChangerIsGone) {
    auto* body = Mesh(env.scene->CreateGameObject("cube"), Color::White());
    changer->ChangeColorRecFrom(body->transform()->parent(), Color::Red(), 0, 1);
    Run(0.5f);
    env.scene->Destroy(monster);
    Run(1);
    ExpectColor(body->materials[0].color, Color::Red(), "kept");
}

// Unlike a tint, which reaches every material, this replaces slot 0 alone and leaves the second
// slot white.
TEST_F(Tints, SetMatRecGivesTheMaterialToEveryActiveRenderer) {
    auto* a = Mesh(monster, Color::White(), 2);
    engine::Material gold;
    gold.color = Color(1, 0.8f, 0.2f, 1);
    changer->SetMatRec(monster->transform(), gold);
    EXPECT_EQ(a->materials[0], gold);
    ExpectColor(a->materials[1].color, Color::White(), "only the first slot");
}

}  // namespace
