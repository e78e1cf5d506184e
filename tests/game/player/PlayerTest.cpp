// The player: the drag that turns the character, the player state, the item change, the throw, and
// a finger that is already down when an item reaches the hand.
#include "tests/game/player/TeamWorld.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/core/Map.h"
#include "game/player/CaptureCube.h"

using namespace team_test;

namespace {

// Checks how touches become turns, captures and throws, and how the player's state follows the
// item in the hand. The fixture keeps one simulated finger whose drags add up until it is lifted.
// Tests store a team, call Start() and Play(), then wait 0.6 s, because an item needs half a
// second to reach the hand and the state is ChangingItem until then.
TEST(PlayerClampAngle, KeepsThePitchWithinFortyDegreesEitherWay) {
    struct Case {
        float angle, expected;
    };
    // An angle over 180 counts as negative and the result is given within 0 to 360. So 310 means
    // -50, is held at -40 and comes back as 320; 200 means -160 and also gives 320, while 179 is
    // still positive and gives 40.
    for (const Case& c : {Case{45, 40}, Case{-50, 320}, Case{310, 320}, Case{-10, 350}, Case{30, 30}, Case{0, 0},
                          Case{200, 320}, Case{179, 40}})
        EXPECT_FLOAT_EQ(game::Player::ClampAngle(c.angle, -40, 40), c.expected) << c.angle;
}

class PlayerWorld : public TeamWorld {
protected:
    glm::vec3 Euler() const { return player()->character()->transform()->localEulerAngles(); }
    // One drag of the finger by (dx, dy) screen pixels, in one move.
    void Drag(float dx, float dy) {
        if (!_down) {
            _finger = {600, 1400};
            engine::Input::Down(0, _finger.x, _finger.y);
            Frame();
            _down = true;
        }
        _finger += glm::vec2(dx, dy);
        engine::Input::Move(0, _finger.x, _finger.y);
        Frame();
    }
    // Where the finger last was.
    void Lift() {
        engine::Input::Up(0, _finger.x, _finger.y);
        Frame();
        _down = false;
    }
    // Play with slot 0's loaded cube in the hand; nullptr (with a failure) when it is not there.
    game::CaptureCube* PlayWithLoadedCube() {
        Store("MONSTERS1", "[0,-1,-1,-1,-1]");
        Start();
        Play();
        Run(0.6f);
        EXPECT_EQ(player()->state(), game::Player::States::Throw);
        return dynamic_cast<game::CaptureCube*>(player()->character()->throwable());
    }
    // Taken away by the platform, as when the window loses focus.
    void CancelFinger() {
        engine::Input::Cancel(0);
        Frame();
        _down = false;
    }

private:
    glm::vec2 _finger{0.f};
    // Set by Drag() and cleared by Lift(); without it a second drag would press again and jump
    // back to the starting point.
    bool _down = false;
};

TEST_F(PlayerWorld, ADragTurnsTheCharacterByATenthOfADegreePerPixelOfAFullHeightScreen) {
    Start();
    Play();
    Drag(10, 0);
    EXPECT_NEAR(Euler().y, 1.f, 1e-3f) << "to the right";
    Lift();

    engine::Services::SetScreenSize(624, 1344);  // half as high: twice as far
    // At half the height a pixel is worth 0.2 degrees, so 10 pixels to the left turn by -2: from 1
    // to -1, read as 359.
    Drag(-10, 0);
    EXPECT_NEAR(Euler().y, 359.f, 1e-3f);
    Lift();

    engine::Services::SetScreenSize(1248, 2688);
    Drag(0, 100);  // upwards: tilts up
    EXPECT_NEAR(Euler().x, 350.f, 1e-3f);
    // The same touch goes on, asking for 100 degrees more on top of the 10, and the pitch stops at
    // 40 up, which is 320.
    Drag(0, 1000);
    EXPECT_NEAR(Euler().x, 320.f, 1e-3f) << "at most 40 degrees up";
    Lift();
}

TEST_F(PlayerWorld, ADragOutsidePlayTurnsNothing) {
    Start();
    Drag(200, 200);
    Lift();
    EXPECT_EQ(Euler(), glm::vec3(0.f));
}

TEST_F(PlayerWorld, TheStateFollowsTheHeldItem) {
    Store("MONSTERS1", "[-1,0,-1,-1,-1]");
    Start();
    EXPECT_EQ(player()->state(), game::Player::States::None) << "an empty hand";
    Play();
    EXPECT_EQ(player()->state(), game::Player::States::ChangingItem) << "slot 0's cube is on its way";
    Run(0.6f);
    EXPECT_EQ(player()->state(), game::Player::States::Capture) << "an empty cube of an empty slot";
    Button(1)->bAction->Click();
    Frame();
    EXPECT_EQ(player()->state(), game::Player::States::ChangingItem);
    Run(0.6f);
    EXPECT_EQ(player()->state(), game::Player::States::Throw) << "a loaded cube";
    // Set by hand with no throw under way, so the loaded cube still in the hand must not pull the
    // state back to Throw.
    player()->SetState(game::Player::States::ThrowItem);
    Run(0.2f);
    EXPECT_EQ(player()->state(), game::Player::States::ThrowItem) << "kept until the cube says otherwise";
}

TEST_F(PlayerWorld, TwoItemChangesCloseTogetherMakeOnlyTheSecondItem) {
    Start();
    Play();
    Run(0.6f);
    game::Character* c = player()->character();
    int first = 0, second = 0;
    c->ChangeItem(c->pfCaptureCube.Get(), [&](game::AThrowable*) { ++first; });
    Run(0.2f);
    c->ChangeItem(c->pfCaptureCube.Get(), [&](game::AThrowable*) { ++second; });
    // Now 0.65 s after the first call but 0.45 s after the second. A first change left running
    // would have delivered its cube by now, so the empty hand proves it was replaced.
    Run(0.45f);
    EXPECT_EQ(c->throwable(), nullptr) << "0.5 s after the second call, not the first";
    Run(0.1f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_NE(c->throwable(), nullptr);
    EXPECT_EQ(c->captureCubePos->childCount(), 1) << "one cube in the hand";
}

TEST_F(PlayerWorld, LiftingTheFingerThrowsTheLoadedCubeAlongTheCharacter) {
    game::CaptureCube* cube = PlayWithLoadedCube();
    ASSERT_NE(cube, nullptr);
    Drag(300, 0);  // turned 30 degrees to the right
    Lift();
    EXPECT_EQ(player()->state(), game::Player::States::ThrowItem);
    Run(0.4f);  // the throw clip's release
    ASSERT_FALSE(cube->rigidbody()->isKinematic()) << "physics carries it";
    const glm::vec3 v = cube->rigidbody()->velocity();
    EXPECT_NEAR(glm::degrees(std::atan2(v.x, v.z)), 30.f, 1.f) << "along the character's heading";
    EXPECT_GT(glm::length(v), 10.f);
    EXPECT_EQ(cube->transform()->parent(), game()->map()->transform()) << "it left the hand for the map";
    for (game::BtCaptureCube* bt : inventory()->SlotButtons()) EXPECT_FALSE(bt->bAction->interactable);
}

// The window losing focus takes the finger away: neither a throw nor a capture, the aim
// dropped and the item kept in the hand, ready for the next touch.
TEST_F(PlayerWorld, AFingerTakenAwayThrowsNothing) {
    game::CaptureCube* cube = PlayWithLoadedCube();
    ASSERT_NE(cube, nullptr);
    engine::Animator* a = player()->character()->animator();
    Drag(100, 0);
    ASSERT_TRUE(a->GetBool("aim"));
    CancelFinger();
    Run(0.6f);
    EXPECT_EQ(player()->state(), game::Player::States::Throw);
    EXPECT_FALSE(a->GetBool("aim")) << "the aim is dropped";
    EXPECT_EQ(player()->character()->throwable(), cube) << "still in the hand";
    EXPECT_TRUE(cube->rigidbody()->isKinematic());
    Drag(50, 0);  // the next touch aims and its lift throws
    Lift();
    EXPECT_EQ(player()->state(), game::Player::States::ThrowItem);
}

TEST_F(PlayerWorld, AFingerTakenAwayEndsTheLaserWithoutACapture) {
    Store("MONSTERS1", "[-1,0,-1,-1,-1]");
    Start();
    Play();
    Run(0.6f);
    ASSERT_EQ(player()->state(), game::Player::States::Capture);
    engine::Animator* a = player()->character()->animator();
    auto* empty = dynamic_cast<game::CaptureCube*>(player()->character()->throwable());
    ASSERT_NE(empty, nullptr);
    Drag(10, 0);
    ASSERT_NE(empty->captureLaser(), nullptr);
    CancelFinger();
    EXPECT_EQ(empty->captureLaser(), nullptr) << "the laser ends";
    EXPECT_FALSE(a->GetBool("capturing"));
    EXPECT_EQ(player()->state(), game::Player::States::Capture) << "the empty cube stays in hand";
}

TEST_F(PlayerWorld, AFingerAlreadyDownWhenTheItemArrivesActsAsIfItHadJustTouched) {
    Store("MONSTERS1", "[-1,0,-1,-1,-1]");
    Start();
    Play();
    // Pressed before the item exists, so the touch's beginning is long past when the cube arrives;
    // the player has to look at whether the finger is down.
    engine::Input::Down(0, 600, 1400);  // while slot 0's empty cube is on its way
    Frame();
    ASSERT_EQ(player()->state(), game::Player::States::ChangingItem);
    Run(0.6f);
    ASSERT_EQ(player()->state(), game::Player::States::Capture);
    engine::Animator* a = player()->character()->animator();
    auto* empty = dynamic_cast<game::CaptureCube*>(player()->character()->throwable());
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->captureLaser(), nullptr) << "the laser is on without a new touch";
    EXPECT_TRUE(a->GetBool("capturing"));
    engine::Input::Up(0, 600, 1400);
    Frame();
    EXPECT_EQ(empty->captureLaser(), nullptr) << "and lifting ends it";
    EXPECT_FALSE(a->GetBool("capturing"));

    // The click comes first, so the change is already running when the finger goes down, as in the
    // first half of the test.
    Button(1)->bAction->Click();  // a loaded cube
    engine::Input::Down(0, 600, 1400);
    Frame();
    Run(0.6f);
    ASSERT_EQ(player()->state(), game::Player::States::Throw);
    EXPECT_TRUE(a->GetBool("aim")) << "the aiming pose without a new touch";
    engine::Input::Up(0, 600, 1400);
    Frame();
    EXPECT_EQ(player()->state(), game::Player::States::ThrowItem) << "lifting throws";
    EXPECT_FALSE(a->GetBool("aim"));
}

}  // namespace
