// Allies and enemies told apart without colour, on every shipped monster template: the ground
// marker is a ring under a team monster and a diamond under an enemy, and the health bar is a
// rounded one with the team's round badge or a square one with the enemies' horned badge.
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/monsters/HpBar.h"
#include "game/monsters/Monster.h"
#include "tests/game/player/TeamWorld.h"

using namespace team_test;

namespace {

class SideLook : public TeamWorld {
protected:
    game::Monster* Spawn(int id, bool enemy) {
        game::Monster* pf = game::MVBehaviour::RESOURCESMANAGER->GetMonster(id);
        auto* m = engine::Instantiate(pf, game()->map()->transform());
        m->SetEnemy(enemy);
        Frame();  // started: the side is read at start
        return m;
    }
    static std::vector<bool> Shown(const game::HpBar::SideLook& look) {
        std::vector<bool> out;
        for (const auto& part : look.parts) out.push_back(part && part->activeInHierarchy());
        return out;
    }
};

TEST_F(SideLook, MarkerAndBarHaveTheSidesShapeOnEveryMonster) {
    Start();
    const int count = game::MVBehaviour::RESOURCESMANAGER->GetNbMonsters();
    ASSERT_GT(count, 0);
    for (int id = 0; id < count; ++id) {
        for (bool enemy : {true, false}) {
            const std::string where =
                "monster " + std::to_string(id) + (enemy ? " as an enemy" : " as an ally");
            game::Monster* m = Spawn(id, enemy);
            engine::SpriteRenderer* disk = m->monsterCustomization.disk.Get();
            ASSERT_NE(disk, nullptr) << where;
            EXPECT_EQ(disk->shape, enemy ? engine::SpriteShape::Diamond : engine::SpriteShape::Ring)
                << where;
            auto* bar = m->GetComponentInChildren<game::HpBar>();
            ASSERT_NE(bar, nullptr) << where;
            const auto& mine = enemy ? bar->enemyLook : bar->allyLook;
            const auto& theirs = enemy ? bar->allyLook : bar->enemyLook;
            ASSERT_FALSE(mine.parts.empty()) << where;
            EXPECT_EQ(Shown(mine), std::vector<bool>(mine.parts.size(), true)) << where;
            EXPECT_EQ(Shown(theirs), std::vector<bool>(theirs.parts.size(), false)) << where;
            EXPECT_FLOAT_EQ(bar->fillBar()->cornerRadius, mine.cornerRadius) << where;
            EXPECT_EQ(bar->fillBar()->color,
                      enemy ? game::HpBar::ENEMY_COLOR : game::HpBar::ALLY_COLOR);
            scene->DestroyImmediate(m->gameObject());
        }
    }
}

TEST_F(SideLook, TheTwoBarsDifferInOutlineNotOnlyInColour) {
    Start();
    game::Monster* ally = Spawn(0, false);
    game::Monster* enemy = Spawn(0, true);
    const auto* a = ally->GetComponentInChildren<game::HpBar>();
    const auto* e = enemy->GetComponentInChildren<game::HpBar>();
    EXPECT_GT(a->fillBar()->cornerRadius, 0.f) << "the team's bar is rounded";
    EXPECT_EQ(e->fillBar()->cornerRadius, 0.f) << "the enemies' bar is square";
}

}  // namespace
