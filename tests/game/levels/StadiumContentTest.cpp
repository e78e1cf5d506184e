// The shipped stadium and trainers hold what the battle relies on: the stadium's one step keeps
// nothing but its standing point, the trainer stands facing the player with walkable ground
// wherever its cubes land, both cinematic cameras wait switched off, and every trainer has rounds
// to fight, a hand and a team parent inside its own figure, and a cube that is only a picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/levels/EnemyTrainer.h"
#include "game/levels/Stadium.h"
#include "game/monsters/Monster.h"
#include "tests/game/levels/ContentSupport.h"

namespace {

using namespace content_test;

constexpr int SHIPPED_TRAINERS = 6;
// The largest round a trainer may throw: its cubes spread 5 units apart on either side.
constexpr int MAX_ROUND = 5;
// Clearance round a landing point: a monster's body on the navigation mesh's inner edge.
constexpr float LANDING_MARGIN = 1.5f;

class StadiumContent : public ShippedContent<> {
protected:
    game::Stadium* Stadium() { return assets.Load<game::Stadium>("Maps/Stadium"); }
    game::EnemyTrainer* Trainer(int i) {
        return assets.Load<game::EnemyTrainer>("EnemyTrainers/EnemyTrainer" + std::to_string(i));
    }
};

TEST_F(StadiumContent, ItsOneStepHoldsOnlyTheStandingPointSoTheTrainersLeavingEndsTheLevel) {
    game::Stadium* s = Stadium();
    ASSERT_NE(s, nullptr);
    const engine::Transform* steps = s->transform()->children().at(0);
    EXPECT_EQ(steps->gameObject()->name, "Steps");
    ASSERT_EQ(steps->children().size(), 1u) << "the battle's step must be the last one";
    const engine::Transform* step = steps->children()[0];
    ASSERT_EQ(step->children().size(), 1u);
    EXPECT_EQ(step->children()[0]->gameObject()->name, "Stand");
}

TEST_F(StadiumContent, TheTrainerFacesThePlayerAcrossGroundWhereEveryCubeCanLand) {
    game::Stadium* s = Stadium();
    ASSERT_NE(s, nullptr);
    const engine::Transform* spot = s->tTrainer.Get();
    ASSERT_NE(spot, nullptr);
    const engine::Transform* stand = s->transform()->children()[0]->children()[0]->children()[0];
    const glm::vec3 trainer = spot->position(), player = stand->position();
    EXPECT_GT(glm::dot(spot->forward(), glm::normalize(player - trainer)), 0.99f);
    EXPECT_GT(glm::distance(trainer, player), 15.f) << "room for a round between them";

    EXPECT_TRUE(Walkable(*s->gameObject(), player, LANDING_MARGIN));
    // Cubes land 10 units ahead, spread 0, -5, +5, -10, +10 units sideways.
    int step = 0;
    for (int i = 0; i < MAX_ROUND; ++i) {
        if (i > 0) step += (i % 2 == 0) ? i : -i;
        const glm::vec3 landing = trainer + 10.f * spot->forward() + 5.f * step * spot->right();
        EXPECT_TRUE(Walkable(*s->gameObject(), landing, LANDING_MARGIN))
            << "cube " << i << " lands at " << landing.x << ", " << landing.z;
    }
}

TEST_F(StadiumContent, BothCinematicCamerasWaitSwitchedOffAndOutrankTheGameplayView) {
    game::Stadium* s = Stadium();
    ASSERT_NE(s, nullptr);
    const engine::VirtualCamera* intro = s->cinematic.trainercam.Get();
    const engine::VirtualCamera* transition = s->cinematic.transitionCam.Get();
    ASSERT_NE(intro, nullptr);
    ASSERT_NE(transition, nullptr);
    EXPECT_NE(intro, transition);
    for (const engine::VirtualCamera* cam : {intro, transition}) {
        EXPECT_FALSE(cam->gameObject()->activeSelf()) << cam->gameObject()->name;
        EXPECT_GT(cam->priority, 10) << "above the character's own camera";
    }
    EXPECT_TRUE(transition->overrideBlend && transition->blendIn.IsCut()) << "a one-frame shot";
}

class ShippedTrainer : public StadiumContent, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedTrainer, HasRoundsToFightAndItsPartsInsideItsOwnFigure) {
    game::EnemyTrainer* t = Trainer(GetParam());
    ASSERT_NE(t, nullptr);
    const engine::Transform* root = t->transform();
    EXPECT_FALSE(t->firstname.empty());

    ASSERT_FALSE(t->rounds.empty());
    for (size_t r = 0; r < t->rounds.size(); ++r) {
        const auto& team = t->rounds[r].monstersTeam;
        // A round without a monster throws nothing, and the battle would never go on.
        EXPECT_GE(team.size(), 1u) << "round " << r;
        EXPECT_LE(team.size(), size_t(MAX_ROUND)) << "round " << r;
        for (const auto& m : team) EXPECT_NE(m.Get(), nullptr) << "round " << r << " " << m.path;
    }

    const engine::Transform* hand = t->tHand.Get();
    const engine::Transform* team = t->tMonstersTeam.Get();
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(team, nullptr);
    EXPECT_TRUE(hand->IsChildOf(root));
    EXPECT_GT(hand->position().y - root->position().y, 0.5f) << "a hand, not the feet";
    // The released monsters stand where they land: their parent must not move or scale them.
    EXPECT_EQ(team->parent(), root);
    EXPECT_EQ(team->localPosition, glm::vec3(0.f));
    EXPECT_EQ(team->localScale, glm::vec3(1.f));
    EXPECT_EQ(root->localScale, glm::vec3(1.f));
    EXPECT_TRUE(team->children().empty());

    const engine::Animator* animator = t->GetComponentInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->controller, "Anim/Trainer");
    // The pose moves everything below the animated object: the monsters the trainer sends must
    // not lean and bow with it.
    EXPECT_FALSE(team->IsChildOf(animator->transform())) << "the team is outside the posed figure";
    EXPECT_NE(animator->transform(), root)
        << "on the figure: its events reach the trainer above it";
    EXPECT_NE(t->fxSpawn.Get(), nullptr);
}

TEST_P(ShippedTrainer, ThrowsACubeThatIsOnlyAPicture) {
    game::EnemyTrainer* t = Trainer(GetParam());
    ASSERT_NE(t, nullptr);
    engine::GameObject* cube = t->pfCube.Get();
    ASSERT_NE(cube, nullptr);
    int meshes = 0;
    std::vector<const engine::Transform*> open = {cube->transform()};
    while (!open.empty()) {
        const engine::Transform* at = open.back();
        open.pop_back();
        for (const auto& c : at->gameObject()->components()) {
            if (dynamic_cast<const engine::Transform*>(c.get())) continue;
            EXPECT_NE(dynamic_cast<const engine::MeshRenderer*>(c.get()), nullptr)
                << at->Path() << " carries more than meshes";
            ++meshes;
        }
        for (const engine::Transform* child : at->children()) open.push_back(child);
    }
    EXPECT_GE(meshes, 3);
}

INSTANTIATE_TEST_SUITE_P(EveryOne, ShippedTrainer, ::testing::Range(0, SHIPPED_TRAINERS));

TEST_F(StadiumContent, TheTrainersAreToldApart) {
    std::vector<std::string> names;
    for (int i = 0; i < SHIPPED_TRAINERS; ++i) {
        ASSERT_NE(Trainer(i), nullptr);
        for (const std::string& n : names) EXPECT_NE(Trainer(i)->firstname, n);
        names.push_back(Trainer(i)->firstname);
    }
    EXPECT_FALSE(assets.Exists("EnemyTrainers/EnemyTrainer" + std::to_string(SHIPPED_TRAINERS)))
        << "a new trainer belongs in this test's count";
}

}  // namespace
