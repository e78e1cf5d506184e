// The capture laser: what resets, freezes and completes its second of progress, what a refused
// capture leaves behind, that a capture is stored as it is made and that none is made after play.
#include "tests/game/player/TeamWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/graphics/Highlight.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/monsters/Monster.h"
#include "game/player/CaptureCube.h"
#include "game/player/CaptureSight.h"
#include "game/player/Cross.h"

using namespace team_test;

namespace {

class LaserWorld : public TeamWorld {
protected:
    // Playing, slot 0's empty cube in the hand, the finger down: the laser is on.
    void StartLaser() {
        Start();
        Play();
        Run(0.6f);
        ASSERT_EQ(player()->state(), game::Player::States::Capture);
        AimAt(*WildMonster()->gameObject());
        engine::Input::Down(0, 600, 1400);
        Frame();
        ASSERT_NE(cube()->captureLaser(), nullptr);
        Played();  // forget the sounds so far
    }
    game::CaptureCube* cube() const {
        return dynamic_cast<game::CaptureCube*>(player()->character()->throwable());
    }
    game::Monster* WildMonster() const {
        return game()
            ->map()
            ->steps()
            ->step()
            ->gameObject()
            ->GetComponentInChildren<game::Monster>();
    }
    // Turns the character so that the laser runs through `target`'s collider.
    void AimAt(const engine::GameObject& target) {
        const auto* collider = target.GetComponent<engine::Collider>();
        const glm::vec3 at = collider ? target.transform()->TransformPoint(collider->center)
                                      : target.transform()->position();
        player()->character()->transform()->SetLocalEulerAngles(
            player()->character()->AnglesToAim(at));
    }
    // Frame by frame, for as long as the target is there.
    void AimFor(const engine::GameObject& target, float seconds) {
        const engine::Ref<engine::GameObject> ref(const_cast<engine::GameObject*>(&target));
        for (int i = 0; i < int(seconds * 60 + 0.5f) && ref; ++i) {
            AimAt(*ref);
            Frame();
        }
    }
    std::vector<std::string> Played() const {
        return game::MVBehaviour::MVMANAGER->soundManager->TakePlayed();
    }
};

// How far `point` lies from the laser's line as the capture casts it this frame.
float OffTheLaserLine(const game::CaptureCube& cube, const glm::vec3& point) {
    const engine::Transform* laser = cube.captureLaser()->transform();
    const glm::vec3 origin = laser->position() + laser->forward();
    const glm::vec3 d = glm::normalize(cube.transform()->up());
    const glm::vec3 off = point - origin;
    return glm::length(off - d * glm::dot(off, d));
}

// The hand sits right of and above the character's middle; its cube is turned so that the laser
// meets the forward line where monsters stand, and the aim that puts the line through any point
// is found from there.
TEST_F(LaserWorld, AStraightHoldMeetsTheForwardLineWhereMonstersStandAndAnyPointCanBeAimedAt) {
    StartLaser();
    game::Character* c = player()->character();
    c->transform()->SetLocalEulerAngles({0, 0, 0});
    const glm::vec3 ahead = c->transform()->TransformPoint({0, c->aimHeight, c->aimDistance});
    EXPECT_LT(OffTheLaserLine(*cube(), ahead), 0.01f);
    EXPECT_GT(OffTheLaserLine(*cube(), c->transform()->TransformPoint({0, c->aimHeight, 4})), 0.3f)
        << "the line crosses the forward line, it does not run along it";
    const glm::vec3 points[] = {{5, 1, 12}, {-6, 0.5f, 20}, {0, 2, 8}, {3, -1, 30}, {-2, 4, 6}};
    for (const glm::vec3& local : points) {
        const glm::vec3 at = c->transform()->parent()->TransformPoint(local);
        c->transform()->SetLocalEulerAngles(c->AnglesToAim(at));
        EXPECT_LT(OffTheLaserLine(*cube(), at), 0.01f)
            << local.x << " " << local.y << " " << local.z;
    }
}

// While the laser is on, the enemy under the beam is outlined and a ring over it fills with the
// second; a beam on the ground shows where it lands instead; the sight goes with the laser.
TEST_F(LaserWorld, TheSightOutlinesTheAimedEnemyFillsItsRingAndMarksAMiss) {
    StartLaser();
    game::Monster* wild = WildMonster();
    auto* outline = wild->GetComponent<engine::Highlight>();
    ASSERT_NE(outline, nullptr);
    game::CaptureSight* sight = cube()->sight();
    ASSERT_NE(sight, nullptr);
    float last = -1.f;
    for (int i = 0; i < 30; ++i) {
        AimAt(*wild->gameObject());
        Frame();
        ASSERT_EQ(sight->aimed(), wild);
        EXPECT_FALSE(sight->refusing());
        EXPECT_GT(sight->fill(), last) << "the ring fills frame by frame";
        last = sight->fill();
    }
    EXPECT_NEAR(sight->fill(), cube()->captureProgression() / game::CaptureCube::CAPTURE_TIME,
                1e-4);
    EXPECT_TRUE(outline->enabled());
    EXPECT_FALSE(sight->markerShown());

    player()->character()->transform()->SetLocalEulerAngles({30, 0, 0});  // down at the platform
    Frame();
    EXPECT_EQ(sight->aimed(), nullptr);
    EXPECT_FALSE(outline->enabled()) << "the outline leaves with the aim";
    EXPECT_TRUE(sight->markerShown());
    EXPECT_FLOAT_EQ(sight->fill(), 0.f);

    AimAt(*wild->gameObject());
    Frame();
    EXPECT_TRUE(outline->enabled());
    engine::Input::Up(0, 600, 1400);
    Frame();
    EXPECT_EQ(cube()->sight(), nullptr) << "the sight went with the laser";
    EXPECT_FALSE(outline->enabled());
}

TEST_F(LaserWorld, TheSkyResetsTheProgressAndSaysSoAtMostOnceInThreeSeconds) {
    StartLaser();
    player()->character()->transform()->SetLocalEulerAngles({320, 0, 0});
    Run(2.9f);
    const auto sounds = Played();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "LaserTouchWall"), 1);
    EXPECT_FLOAT_EQ(cube()->captureProgression(), 0.f);
}

TEST_F(LaserWorld, TheGroundResetsTheProgressSilently) {
    StartLaser();
    AimFor(*WildMonster()->gameObject(), 0.5f);
    EXPECT_GT(cube()->captureProgression(), 0.4f);
    player()->character()->transform()->SetLocalEulerAngles({30, 0, 0});  // down at the platform
    Frame();
    EXPECT_FLOAT_EQ(cube()->captureProgression(), 0.f);
    const auto sounds = Played();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "LaserTouchWall"), 0);
}

TEST_F(LaserWorld, AnAllyFreezesTheProgressAndTheSecondCountsAcrossEnemies) {
    StartLaser();
    game::Map* map = game()->map();
    game::Monster* wild = WildMonster();
    const engine::Ref<game::Monster> wildRef(wild);
    // A team monster standing between the trainer and the wild one, off to the side.
    game::Monster* ally =
        engine::Instantiate(game::MVBehaviour::RESOURCESMANAGER->GetMonster(3), glm::vec3(-3, 0, 6),
                            glm::quat(1, 0, 0, 0), map->transform());
    map->AddAllyMonsterAt(ally, 1);
    Frame();
    ASSERT_FALSE(ally->isEnemy());

    AimFor(*wild->gameObject(), 0.5f);
    const float before = cube()->captureProgression();
    EXPECT_NEAR(before, 0.5f, 0.05f);
    AimFor(*ally->gameObject(), 0.5f);
    EXPECT_FLOAT_EQ(cube()->captureProgression(), before)
        << "held on an ally: neither grows nor resets";
    AimFor(*wild->gameObject(), 0.55f);
    EXPECT_FALSE(wildRef) << "one second on enemies in all: captured";
    EXPECT_EQ(inventory()->SlotMonster(0)->monsterId, 0);
}

TEST_F(LaserWorld, ARefusedCaptureLeavesACrossThatRisesFadesAndGoes) {
    StartLaser();
    game::Monster* wild = WildMonster();
    // The same monster, but an evolved form: it cannot be tamed.
    wild->evolutions.previousEvolution =
        engine::AssetRef<game::Monster>(game::MVBehaviour::RESOURCESMANAGER->GetMonster(0));
    // Until the second is judged, so the mark is seen from the frame it is made. All along, the
    // sight's ring over it says no and does not fill.
    int refusing = 0, frames = 0;
    for (int i = 0; i < 90 && cube()->captureLaser(); ++i) {
        AimAt(*wild->gameObject());
        Frame();
        if (const game::CaptureSight* sight = cube() ? cube()->sight() : nullptr) {
            ++frames;
            refusing += sight->aimed() == wild && sight->refusing() && sight->fill() == 0.f;
        }
    }
    EXPECT_GT(frames, 30);
    EXPECT_EQ(refusing, frames);
    EXPECT_EQ(inventory()->SlotMonster(0), nullptr) << "the slot stays empty";
    EXPECT_EQ(cube()->captureLaser(), nullptr) << "the laser stopped";
    EXPECT_EQ(player()->state(), game::Player::States::Capture) << "the player may try again";
    game::Cross* cross = wild->gameObject()->GetComponentInChildren<game::Cross>();
    ASSERT_NE(cross, nullptr) << "the mark sits on the monster";
    const engine::Ref<game::Cross> crossRef(cross);
    const float y0 = cross->transform()->localPosition.y;
    Run(1.05f);
    ASSERT_TRUE(crossRef);
    EXPECT_NEAR(crossRef->transform()->localPosition.y - y0, 2.f, 0.05f) << "risen by 2";
    Run(0.3f);
    ASSERT_TRUE(crossRef);
    EXPECT_LT(crossRef->gameObject()->GetComponentInChildren<engine::SpriteRenderer>()->color.a,
              0.9f)
        << "fading";
    Run(0.3f);
    EXPECT_FALSE(crossRef) << "gone after its fade";
}

TEST_F(LaserWorld, ALossEndsTheLaserAndNothingIsTamedUnderTheLoseScreen) {
    StartLaser();
    game::Monster* wild = WildMonster();
    const engine::Ref<game::Monster> wildRef(wild);
    AimFor(*wild->gameObject(), 0.5f);
    ASSERT_GT(cube()->captureProgression(), 0.4f);
    player()->Lose();
    EXPECT_EQ(cube()->captureLaser(), nullptr) << "the laser ends with play";
    EXPECT_FLOAT_EQ(cube()->captureProgression(), 0.f) << "the half-second gathered is dropped";
    EXPECT_FALSE(player()->character()->animator()->GetBool("capturing"));
    AimFor(*wild->gameObject(), 1.f);  // the finger is still down under the lose screen
    EXPECT_TRUE(wildRef);

    // A laser switched on outside play gathers nothing either.
    player()->character()->StartCapture();
    ASSERT_NE(cube()->captureLaser(), nullptr);
    AimFor(*wild->gameObject(), 1.2f);
    EXPECT_TRUE(wildRef) << "nothing is tamed after the loss";
    EXPECT_FLOAT_EQ(cube()->captureProgression(), 0.f);
    EXPECT_EQ(inventory()->SlotMonster(0), nullptr);
    const auto sounds = Played();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Gotcha !"), 0);

    engine::Input::Up(0, 600, 1400);
    Frame();
    game()->SetState(game::Game::States::Home);  // Retry
    Frame();
    EXPECT_EQ(inventory()->TeamIds(), std::vector<int>(5, -1)) << "the team after Retry";
    EXPECT_EQ(StoredTeam(), std::vector<int>(5, -1));
}

TEST_F(LaserWorld, EachChangeOfTheTeamIsStoredAsItIsMade) {
    Store("MONSTERS1", "[-1,3,-1,-1,-1]");
    Start();
    ASSERT_EQ(StoredTeam(), (std::vector<int>{-1, 3, -1, -1, -1}));
    // At home: an emptied slot, then a new one.
    Button(1)->bDel->Click();
    Button(1)->bDel->Click();
    EXPECT_EQ(StoredTeam(), std::vector<int>(5, -1)) << "the delete button";
    inventory()->unlockButton()->Click();
    EXPECT_EQ(StoredTeam(), std::vector<int>(6, -1)) << "the unlock button";
    // In play: a capture, in the frame it is made.
    Play();
    Run(0.6f);
    AimAt(*WildMonster()->gameObject());
    engine::Input::Down(0, 600, 1400);
    Frame();
    ASSERT_NE(cube()->captureLaser(), nullptr);
    const engine::Ref<game::Monster> wild(WildMonster());
    for (int i = 0; i < 90 && wild; ++i) {
        AimAt(*wild->gameObject());
        Frame();
        ASSERT_EQ(StoredTeam(), inventory()->TeamIds()) << "frame " << i;
    }
    ASSERT_FALSE(wild) << "captured";
    EXPECT_EQ(StoredTeam(), (std::vector<int>{0, -1, -1, -1, -1, -1}));
}

}  // namespace
