// The evolution screen in the shipped main scene: what opening it swaps (the map, the level
// camera, the character's place, the menus), the camera's turn about the stage, the laser kept
// on the monster as it shrinks and as its next form grows, and everything put back when it
// closes.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"
#include "engine/fx/LaserBeam.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/GestureSystem.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "game/core/Cam.h"
#include "game/core/EvolutionManager.h"
#include "game/core/Map.h"
#include "game/core/MenuHome.h"
#include "game/monsters/Monster.h"
#include "game/player/CaptureCube.h"
#include "tests/game/player/TeamWorld.h"

namespace {

// Drives the screen inside the full scene. The helpers look their objects up again on each call
// and keep no pointer, so they follow whatever the scene holds at that moment. Each test stores a
// team first, then calls Start(), then opens the screen.
class EvolutionWorld : public team_test::TeamWorld {
protected:
    game::EvolutionManager* screen() const { return game()->evolutionManager.Get(); }
    engine::GameObject* levelCamera() const {
        return game::MVBehaviour::CAM->mvCamera->gameObject();
    }
    // Takes the yaw from the flat part of the pivot's forward: 0 looks along +z, 90 along +x.
    // atan2 answers between -180 and 180, so a negative angle is lifted by a full turn: a forward
    // of (-1, 0, 0) gives -90, returned as 270.
    float PivotYaw() const {
        const glm::vec3 f = screen()->cameraPivot->forward();
        float yaw = glm::degrees(std::atan2(f.x, f.z));
        return yaw < 0.f ? yaw + 360.f : yaw;
    }
};

TEST_F(EvolutionWorld, OpeningSwapsTheLevelViewForTheStageAndClosingPutsItBack) {
    Store("MONSTERS1", "[0,-1]");
    Start();
    engine::GestureSystem& gestures = engine::GestureSystem::Of(*scene);
    // Counted before opening, so the checks below measure only what the screen adds, however many
    // recognizers the scene already has.
    const int recognizers = gestures.count();
    screen()->DisplayEvolution(0, 0);
    Frame();
    EXPECT_TRUE(screen()->shown());
    EXPECT_FALSE(game()->map()->gameObject()->activeSelf());
    EXPECT_FALSE(levelCamera()->activeSelf());
    EXPECT_FALSE(game()->menuHome->shown());
    EXPECT_FALSE(inventory()->shown());
    EXPECT_TRUE(player()->character()->transform()->IsChildOf(screen()->tCharacter.Get()));
    EXPECT_EQ(gestures.count(), recognizers + 1) << "the screen's long press";
    ASSERT_NE(screen()->evolvingMonster(), nullptr);
    EXPECT_EQ(screen()->evolvingMonster()->monsterId, 0);
    EXPECT_TRUE(screen()->evolvingMonster()->transform()->IsChildOf(screen()->transform()));

    // The camera turns once every 5 s, about the vertical.
    Run(1.25f);
    // One turn in 5 s is 72 degrees a second, so 1.25 s gives 90. The 4 degrees of slack allow
    // about 0.055 s of frame rounding.
    EXPECT_NEAR(PivotYaw(), 90.f, 4.f);
    Run(2.5f);
    EXPECT_NEAR(PivotYaw(), 270.f, 4.f);
    Run(2.5f);
    // 6.25 s of turning is 450 degrees, which reads as 90 again; a tween that stopped after one
    // turn would fail here.
    EXPECT_NEAR(PivotYaw(), 90.f, 4.f) << "it goes on turning past the first turn";

    // Opened again at once, the long press is replaced, not added.
    screen()->DisplayEvolution(0, 0);
    Frame();
    EXPECT_EQ(gestures.count(), recognizers + 1);
}

TEST_F(EvolutionWorld, ACompletedEvolutionClosesTheStageAndRestoresEverything) {
    Store("MONSTERS1", "[0,-1]");
    Start();
    screen()->DisplayEvolution(0, 0);
    Run(0.6f);
    ASSERT_NE(screen()->cube(), nullptr) << "the cube is in the hand 0.5 s after opening";
    const auto* bottom =
        screen()->cube()->bottomFaces->gameObject()->GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->materials[0].color, screen()->cube()->evolutionMat.color)
        << "the cube is dressed for evolution";
    // The finger goes down: the long press begins at once.
    engine::Input::Down(0, 624, 1344);
    Frame();
    EXPECT_TRUE(screen()->isPressing());
    EXPECT_EQ(screen()->phase(), 1);
    Run(5.1f);
    EXPECT_TRUE(screen()->isEvolutionComplete());
    EXPECT_FALSE(screen()->isPressing()) << "completion ends the laser even with the finger down";
    // Nothing is called to close the screen: the wait alone must bring the level back.
    Run(4.1f);
    EXPECT_FALSE(screen()->shown());
    EXPECT_TRUE(game()->map()->gameObject()->activeSelf());
    EXPECT_TRUE(engine::NavMesh::exists()) << "the level shown again can be walked again";
    EXPECT_TRUE(levelCamera()->activeSelf());
    EXPECT_TRUE(game()->menuHome->shown());
    EXPECT_TRUE(inventory()->shown());
    EXPECT_TRUE(player()->character()->transform()->IsChildOf(player()->transform()));
    // The turn has no end of its own, so closing has to stop it.
    EXPECT_FALSE(engine::Tweens::IsTweening(screen()->cameraPivot.Get()));
    // The evolved form takes the place of monster 0 in the same slot, and the second entry is left
    // as it was stored.
    EXPECT_EQ(StoredTeam(), (std::vector<int>{1, -1}));
    engine::Input::Up(0, 624, 1344);
    Frame();
}

TEST_F(EvolutionWorld, TheLaserStaysOnTheMonsterAsItShrinksAndAsTheNextFormGrows) {
    Store("MONSTERS1", "[0,-1]");
    Start();
    screen()->DisplayEvolution(0, 0);
    Run(0.6f);
    ASSERT_NE(screen()->cube(), nullptr);
    engine::Input::Down(0, 624, 1344);
    Frame();
    // Every frame the beam shines, its end is inside the body of a form on the stage.
    int shining[3] = {0, 0, 0}, onBody[3] = {0, 0, 0};
    // At 60 frames a second this allows 6 s, more than an evolution needs. The bound makes a stuck
    // one fail the completion check below instead of looping forever.
    for (int frame = 0; frame < 6 * 60 && !screen()->isEvolutionComplete(); ++frame) {
        Frame();
        // Looked up again each frame, because the cube or its laser may not be there; such a frame
        // counts in neither array.
        const engine::GameObject* laser =
            screen()->cube() ? screen()->cube()->captureLaser() : nullptr;
        const auto* beam = laser ? laser->GetComponentInChildren<engine::LaserBeam>() : nullptr;
        if (!beam || !beam->isShining()) continue;
        const int phase = screen()->phase();
        ++shining[phase];
        for (engine::Collider* c : engine::Physics::OverlapSphere(beam->endPoint(), 0.05f)) {
            const auto* form = c->gameObject()->GetComponentInParent<game::Monster>();
            // Only a form placed directly under the screen counts, so a hit on another monster's
            // collider is no success. The break counts a frame once even when several colliders of
            // the body overlap; otherwise onBody could exceed shining.
            if (form && form->transform()->parent() == screen()->transform()) {
                ++onBody[phase];
                break;
            }
        }
    }
    engine::Input::Up(0, 624, 1344);
    Frame();
    EXPECT_TRUE(screen()->isEvolutionComplete());
    for (int phase : {1, 2}) {
        // More than 60 frames, about a second, must have shone in each phase, or the equality
        // below could hold with zero on both sides.
        EXPECT_GT(shining[phase], 60) << "phase " << phase << ": the laser shone through it";
        EXPECT_EQ(onBody[phase], shining[phase])
            << "phase " << phase << ": frames it ended on the body";
    }
}

}  // namespace
