// Potions on the shipped first map: a flask of each kind dropped onto the ground breaks where it
// lands, with its sounds in order, its effect alone showing and a glass splash left on the map.
// Nothing in play makes a potion, so the tests place the shipped template themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/player/Potion.h"
#include "tests/game/player/TeamWorld.h"
#include "tests/support/ScratchDir.h"

namespace {

using game::Potion;
using game::Potions;

constexpr const char* ECLAT = "FxPotionEclat";

class PotionWorld : public team_test::TeamWorld {
protected:
    void SetUp() override {
        TeamWorld::SetUp();
        Start();
        ASSERT_NE(game()->map(), nullptr);
        Played();
    }

    // A potion of `type` held still above the first platform, under the map as a thrown one is.
    Potion* Place(Potions type, const glm::vec3& at) {
        Potion* templ = assets.Load<Potion>("Player/Potion");
        EXPECT_NE(templ, nullptr);
        if (!templ) return nullptr;
        Potion* p = engine::Instantiate(templ, at, glm::quat(1, 0, 0, 0), map()->transform());
        p->Init(type);
        return p;
    }
    game::Map* map() const { return game()->map(); }
    std::vector<std::string> Played() {
        return game::MVManager::instance->soundManager->TakePlayed();
    }
    // Runs frame by frame until the potion has broken at a time after `since`; false if it never
    // does.
    bool RunUntilBroken(Potion* p, float since, float seconds = 3.f) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            Frame();
            if (p->time > since) return true;
        }
        return false;
    }
    // Glass splashes under the map within half a metre of `at`.
    int EclatsNear(const glm::vec3& at) const {
        int n = 0;
        engine::Transform* t = map()->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            engine::Transform* c = t->GetChild(i);
            if (c->gameObject()->name == ECLAT && glm::length(c->position() - at) < 0.5f) ++n;
        }
        return n;
    }
    void ExpectBroken(Potion* p, Potions type) {
        EXPECT_FALSE(p->meshes->activeSelf()) << "the flask is hidden";
        for (int i = 0; i < Potion::TYPE_COUNT; ++i)
            EXPECT_EQ(p->effects[size_t(i)]->activeSelf(), i == int(type)) << "effect " << i;
        EXPECT_TRUE(p->rigidbody()->isKinematic()) << "it stops where it broke";
        EXPECT_FLOAT_EQ(p->time, float(scene->time().time)) << "the game time of the contact";
        EXPECT_EQ(EclatsNear(p->transform()->position()), 1) << "one splash where it broke";
    }
};

const struct {
    Potions type;
    const char* sound;
} kTypes[] = {
    {Potions::Stun, "Shock"},
    {Potions::Heal, "HealPop"},
    {Potions::Fire, "FireBoom"},
    {Potions::Ice, "Iceboom"},
};

TEST_F(PotionWorld, EachKindBreaksOnItsFirstContactAndAgainOnTheNext) {
    for (const auto& c : kTypes) {
        SCOPED_TRACE(c.sound);
        Potion* p = Place(c.type, {0.f, 1.5f, 4.f + 2.f * float(c.type)});
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetType(), c.type);
        EXPECT_EQ(p->mesh->materials, std::vector<engine::Material>{p->materials[size_t(c.type)]});
        // Whole and held: nothing shows, nothing has sounded.
        EXPECT_TRUE(p->meshes->activeSelf());
        for (const auto& fx : p->effects) EXPECT_FALSE(fx->activeSelf());
        EXPECT_EQ(p->time, 0.f);

        p->Launch(glm::vec3(0.f));
        EXPECT_FALSE(p->rigidbody()->isKinematic());
        EXPECT_TRUE(p->collider()->enabled());
        EXPECT_EQ(Played(), std::vector<std::string>{"Launch"});
        ASSERT_TRUE(RunUntilBroken(p, 0.f)) << "it reaches the ground";
        EXPECT_EQ(Played(), (std::vector<std::string>{"PotionBreak", c.sound}));
        ExpectBroken(p, c.type);

        // Still broken and silent while it lies there: a kinematic body makes no new contact.
        const float first = p->time;
        Run(0.5f);
        EXPECT_EQ(p->time, first);
        EXPECT_TRUE(Played().empty());

        // Lifted elsewhere and let fall: the next contact breaks it all over again.
        p->transform()->SetPosition(p->transform()->position() + glm::vec3(3.f, 1.5f, 0.f));
        p->rigidbody()->SetKinematic(false);
        ASSERT_TRUE(RunUntilBroken(p, first));
        EXPECT_GT(p->time, first);
        EXPECT_EQ(Played(), (std::vector<std::string>{"PotionBreak", c.sound}));
        ExpectBroken(p, c.type);
        scene->DestroyImmediate(p->gameObject());
    }
}

TEST(PotionTypes, InitDrawsEveryKindAndColoursTheFlaskAfterIt) {
    test_support::GameTestEnvironment env;
    engine::AssetDatabase assets{CUBETAMER_ASSETS};
    // The template itself will do: drawing a kind needs no live scene.
    Potion* p = assets.Load<Potion>("Player/Potion");
    ASSERT_NE(p, nullptr);
    std::map<Potions, int> drawn;
    for (uint64_t seed = 0; seed < 200; ++seed) {
        engine::Random::Seed(seed);
        p->Init();
        const Potions t = p->GetType();
        ASSERT_GE(int(t), 0);
        ASSERT_LT(int(t), Potion::TYPE_COUNT);
        EXPECT_EQ(p->mesh->materials, std::vector<engine::Material>{p->materials[size_t(t)]});
        ++drawn[t];
    }
    ASSERT_EQ(drawn.size(), size_t(Potion::TYPE_COUNT)) << "every kind comes up";
    for (const auto& [type, n] : drawn) EXPECT_GT(n, 25) << "kind " << int(type) << " drawn evenly";
}

TEST(PotionContent, TheShippedFlaskPassesAndOneWithAKindMissingIsRefused) {
    test_support::GameTestEnvironment env;
    {
        engine::AssetDatabase shipped{CUBETAMER_ASSETS};
        EXPECT_EQ(shipped.Check("Player/Potion"), std::vector<std::string>{});
    }
    std::ifstream in(std::filesystem::path(CUBETAMER_ASSETS) / "Resources/Player/Potion.json");
    nlohmann::json potion = nlohmann::json::parse(in);
    const struct {
        const char* field;
        const char* said;
    } cases[] = {{"materials", "/materials: a potion needs one flask material per type"},
                 {"effects", "/effects: a potion needs one effect object per type"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        nlohmann::json broken = potion;
        broken["components"][0][c.field].erase(3);
        test_support::ScratchDir root{"potion"};
        std::filesystem::create_directories(root / "Resources/Player");
        std::ofstream(root / "Resources/Player/Potion.json") << broken.dump(1);
        engine::AssetDatabase db{root.path()};
        const std::vector<std::string> errors = db.Check("Player/Potion");
        ASSERT_EQ(errors.size(), size_t(1)) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find("Player/Potion.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.said), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("found 3"), std::string::npos) << errors[0];
    }
}

}  // namespace
