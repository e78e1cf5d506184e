// The egg, in the shipped main scene: the incubation clock and its text, the stored "hasEgg"
// moving along (1 to 2 after five minutes of the run, 2 to 3 as the button starts to wobble, 3
// back to 2 at the next launch), and the hatching: a tap at home bursts the shell, blows its
// pieces apart and adds the monster in a new slot, once, the monster facing the camera.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Egg.h"
#include "game/core/EggManager.h"
#include "game/core/Map.h"
#include "game/monsters/Monster.h"
#include "tests/game/player/TeamWorld.h"

namespace {

using game::EggManager;

TEST(EggTimer, TextIsMinutesAndTwoDigitSeconds) {
    struct Case {
        float left;
        const char* text;
    };
    const Case cases[] = {{300.f, "5:00"}, {299.5f, "4:59"}, {65.f, "1:05"},
                          {60.f, "1:00"},  {59.99f, "0:59"}, {9.5f, "0:09"},
                          {0.4f, "0:00"},  {0.f, ""},        {-3.f, ""}};
    for (const Case& c : cases) EXPECT_EQ(EggManager::TimerText(c.left), c.text) << c.left;
}

// The tests seed the store before Start(), so the manager meets the egg as a launch would, then
// read the state back through the data manager and the egg button.
class EggWorld : public team_test::TeamWorld {
protected:
    EggManager* eggs() const { return game()->eggManager.Get(); }
    // A missing key and a stored 0 both read as 0 here; a test that must tell them apart asks
    // HasKey as well.
    int Stored() const { return game::MVBehaviour::DATAMANAGER->GetInt(EggManager::KEY, 0); }
    bool ButtonShown() const { return eggs()->bEgg->gameObject()->activeInHierarchy(); }
    // Raises the click event directly, with no pointer input, so what refuses a tap at the wrong
    // time has to be the handler behind it.
    void TapEgg() { eggs()->bEgg->onClick.Invoke(); }
};

TEST_F(EggWorld, WithoutAnEggNothingShowsAndNothingIsStored) {
    Start();
    Run(1.f);
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(game::MVBehaviour::DATAMANAGER->HasKey(EggManager::KEY))
        << "nothing grants an egg";
}

TEST_F(EggWorld, AnIncubatingEggIsReadyAfterFiveMinutesOfTheRun) {
    StoreInt("hasEgg1", 1);
    Start();
    Run(1.f);
    EXPECT_TRUE(ButtonShown());
    // Slightly more than one second has gone by, so just under 299 s are left; with the fraction
    // dropped that is 298, or "4:58". The fill is the share of time left, and its tolerance of
    // 0.002 is about 0.6 s of the 300.
    EXPECT_EQ(eggs()->timerEgg->text, "4:58");
    EXPECT_NEAR(eggs()->eggFill->fillAmount(), 1.f - 1.f / 300.f, 2e-3f);
    const glm::quat rest = eggs()->egg->transform()->localRotation;
    // The two runs straddle the limit: 1 + 297.5 = 298.5 s is short of 300, and 2 s more makes
    // 300.5.
    Run(297.5f);
    EXPECT_EQ(Stored(), 1) << "still incubating just before five minutes";
    TapEgg();
    EXPECT_FALSE(eggs()->shown()) << "not ready: a tap does nothing";
    Run(2.f);
    // Both moves, 1 to 2 and 2 to 3, happen within the last run, so the 2 in between is not seen
    // here.
    EXPECT_EQ(Stored(), 3) << "ready and announced";
    EXPECT_EQ(eggs()->timerEgg->text, "");
    EXPECT_TRUE(engine::Tweens::IsTweening(eggs()->egg->transform())) << "it wobbles";
    // A tween that has only just begun may still be near its starting pose, so it gets a quarter
    // of a second before the rotation is compared with the one taken at rest.
    Run(0.25f);
    EXPECT_NE(eggs()->egg->transform()->localRotation, rest);
}

TEST_F(EggWorld, AnAnnouncedEggIsAnnouncedAgainAtTheNextLaunch) {
    StoreInt("hasEgg1", 3);
    Start();
    // The stored 3 alone would also pass if nothing had happened since launch; the running tween
    // checked next is what shows the egg went back to 2 and was announced again.
    EXPECT_EQ(Stored(), 3);
    EXPECT_TRUE(engine::Tweens::IsTweening(eggs()->egg->transform()))
        << "stored back to 2 at creation, so the first frame starts the wobble again";
    EXPECT_TRUE(ButtonShown());
}

TEST_F(EggWorld, AnEggStateOutOfItsRangeIsNoEgg) {
    StoreInt("hasEgg1", 7);
    Start();
    Run(1.f);
    EXPECT_EQ(eggs()->state(), 0);
    EXPECT_FALSE(ButtonShown()) << "no button that could never hatch";
    EXPECT_EQ(env.prefs->GetInt("hasEgg1.damaged"), 7);
}

TEST_F(EggWorld, ATapOutsideHomeDoesNothing) {
    StoreInt("hasEgg1", 2);
    Start();
    const int slots = inventory()->slotCount();
    Play();
    TapEgg();
    // Two seconds is longer than the opening clip takes to reach its burst, so a hatching wrongly
    // begun by the tap would have added its slot by now. The stored 3 shows the egg is kept for
    // later.
    Run(2.f);
    EXPECT_EQ(Stored(), 3);
    EXPECT_FALSE(eggs()->shown());
    EXPECT_EQ(inventory()->slotCount(), slots);
}

TEST_F(EggWorld, HatchingBurstsTheShellAndAddsOneSlotThenTheStageCloses) {
    StoreInt("hasEgg1", 2);
    Store("MONSTERS1", "[3]");
    Start();
    ASSERT_EQ(inventory()->slotCount(), 1);
    TapEgg();
    EXPECT_TRUE(eggs()->shown());
    EXPECT_FALSE(ButtonShown());
    EXPECT_EQ(Stored(), 3) << "the egg stays stored until its monster is";
    EXPECT_FALSE(game()->map()->gameObject()->activeSelf()) << "the map hides for the stage";
    game::Egg* egg = eggs()->eggMonster();
    ASSERT_NE(egg, nullptr);
    ASSERT_NE(egg->fractures.Get(), nullptr);
    const glm::vec3 centre = egg->transform()->position();

    // The opening clip ends in the burst, about 1.2 s in.
    // Until then the store holds the egg and the old team, and the egg's button stays hidden;
    // at the burst both change together.
    int frames = 0, storedDuringTheStage = 0, buttonDuringTheStage = 0;
    while (!egg->fractures->gameObject()->activeSelf() && frames++ < 180) {
        storedDuringTheStage += Stored() != 0 && StoredTeam().size() == 1;
        buttonDuringTheStage += ButtonShown();
        Frame();
    }
    ASSERT_TRUE(egg->fractures->gameObject()->activeSelf()) << "the shell never burst";
    EXPECT_EQ(storedDuringTheStage, frames);
    EXPECT_EQ(buttonDuringTheStage, 0);
    EXPECT_EQ(Stored(), 0);
    EXPECT_FALSE(egg->mesh->activeSelf());
    EXPECT_EQ(inventory()->slotCount(), 2) << "the monster joins in a new slot";
    ASSERT_NE(egg->shownMonster(), nullptr);
    const int id = StoredTeam().back();
    EXPECT_EQ(egg->shownMonster()->monsterId, id);
    EXPECT_EQ(StoredTeam().size(), 2u);
    egg->Explode();  // the clip's event met again (a replayed or looping clip)
    EXPECT_EQ(inventory()->slotCount(), 2) << "one egg, one burst";

    // Every piece flies away from the egg's axis.
    Run(0.3f);
    int outward = 0, pieces = 0;
    for (int i = 0; i < egg->fractures->childCount(); ++i) {
        const engine::Transform* piece = egg->fractures->GetChild(i);
        const auto* body = piece->gameObject()->GetComponent<engine::Rigidbody>();
        if (!body) continue;  // an effect that bursts with the shell
        ++pieces;
        glm::vec3 away = piece->position() - centre;
        away.y = 0.f;
        glm::vec3 v = body->velocity();
        v.y = 0.f;
        if (glm::dot(away, v) > 0.f && glm::length(v) > 0.5f) ++outward;
    }
    ASSERT_GE(pieces, 8) << "a shell of pieces";
    EXPECT_GE(outward, pieces * 3 / 4) << "of " << pieces << " pieces";

    Run(3.f);
    EXPECT_FALSE(eggs()->shown());
    EXPECT_TRUE(game()->map()->gameObject()->activeSelf());
    EXPECT_TRUE(engine::NavMesh::exists()) << "the level shown again can be walked again";
    EXPECT_EQ(inventory()->slotCount(), 2) << "one burst, one slot";
    EXPECT_EQ(eggs()->eggMonster(), nullptr) << "the egg is gone with its stage";
}

TEST_F(EggWorld, TheHatchedMonsterFacesTheCameraWhereTheStageComesToRest) {
    struct Case {
        const char* name;
        bool reduceMotion;  // the camera does not turn
    };
    for (const Case c : {Case{"a turning camera", false}, Case{"reduced motion", true}}) {
        StoreInt("hasEgg1", 2);
        StoreInt("REDUCEMOTION1", c.reduceMotion ? 1 : 0);
        Store("MONSTERS1", "[3]");
        Start();
        TapEgg();
        // The egg goes before the stage does: held by a reference that reads none once it has.
        const engine::Ref<game::Egg> egg(eggs()->eggMonster());
        ASSERT_TRUE(egg) << c.name;
        // From the burst to the stage's end, sampled every frame once the camera has stopped.
        int facing = 0, samples = 0;
        for (int frame = 0; eggs()->shown() && frame < 6 * 60; ++frame) {
            Frame();
            const game::Egg* e = egg.Get();
            const game::Monster* m = e ? e->shownMonster() : nullptr;
            if (!m || float(frame) / 60.f < EggManager::TURN_DURATION + 0.1f) continue;
            glm::vec3 toEye =
                engine::Camera::main()->transform()->position() - m->transform()->position();
            toEye.y = 0.f;
            ++samples;
            facing += glm::dot(m->transform()->forward(), glm::normalize(toEye)) > 0.97f;
        }
        EXPECT_GT(samples, 60) << c.name << ": the monster stays on the stage after the turn";
        EXPECT_EQ(facing, samples) << c.name << ": its face towards the camera at every frame";
    }
}

}  // namespace
