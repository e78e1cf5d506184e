// The team: slots loaded from and stored to the store, the panel of slot buttons, the unlock
// button, the queries other parts ask, and the buttons' locks, knock-outs and delete action.
#include "tests/game/player/TeamWorld.h"

#include <functional>

#include "engine/assets/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/monsters/Monster.h"
#include "game/player/CaptureCube.h"

using namespace team_test;

namespace {

// Null when there is no character, when the hand is empty, and when the thing held is not a
// capture cube, since a dynamic_cast of null or of another type gives null. Tests that read the
// cube's members therefore assert on it first.
game::CaptureCube* HeldCube() {
    game::Character* c = game::MVBehaviour::PLAYER->character();
    return c ? dynamic_cast<game::CaptureCube*>(c->throwable()) : nullptr;
}

// The slot of the cube in the character's hand; -2 for an empty hand.
int HeldCubeId() {
    // Going through the null check keeps a comparison with a slot number a plain failed
    // expectation instead of a crash. The -2 stays apart from the slot numbers, which start at 0,
    // and from the -1 that marks an empty slot in the stored team.
    game::CaptureCube* cube = HeldCube();
    return cube ? cube->cubeId() : -2;
}

// Slot `slot`'s monster on the field, as a thrown cube releases it.
game::Monster* Release(int slot, glm::vec3 at) {
    // Needs a built map and a slot that holds a monster. The slot gives a catalogue template, so a
    // copy is put on the field as a child of the map. Passing the slot to the map is what ties
    // this copy to its button: two slots can hold the same template, and the kind alone would not
    // tell them apart. The copy can be destroyed by a fall or a recall, so the raw pointer must
    // not be kept past either.
    game::Map* map = game::MVBehaviour::GAME->map();
    game::Monster* pf = game::MVBehaviour::PLAYER->monsterInventory->SlotMonster(slot);
    game::Monster* ally = engine::Instantiate(pf, at, glm::quat(1, 0, 0, 0), map->transform());
    map->AddAllyMonsterAt(ally, slot);
    return ally;
}

TEST_F(TeamWorld, AFirstRunHasFiveEmptySlotsStoredAndFiveButtonsBeforeTheUnlockButton) {
    Start();
    EXPECT_EQ(inventory()->TeamIds(), std::vector<int>(5, -1));
    // Checks the store as well as the slots in memory: a first run must write its default team,
    // not just hold it.
    EXPECT_EQ(StoredTeam(), std::vector<int>(5, -1));
    engine::Transform* buttons = inventory()->tButtons.Get();
    ASSERT_EQ(buttons->childCount(), 6);
    for (int i = 0; i < 5; ++i) {
        auto* bt = buttons->GetChild(i)->gameObject()->GetComponent<game::BtCaptureCube>();
        ASSERT_NE(bt, nullptr);
        EXPECT_EQ(bt->BtID, i);
    }
    EXPECT_EQ(buttons->GetChild(5)->gameObject(), inventory()->unlockButton()->gameObject());
}

TEST_F(TeamWorld, AStoredTeamLoadsThroughTheCatalogueAndIsStoredBackTheSame) {
    Store("MONSTERS1", "[3,-1,5]");
    Start();
    EXPECT_EQ(inventory()->TeamIds(), (std::vector<int>{3, -1, 5}));
    // The pointers are compared, not the ids, so a slot holding its own copy of monster 3 would
    // fail here.
    EXPECT_EQ(inventory()->SlotMonster(0), game::MVBehaviour::RESOURCESMANAGER->GetMonster(3))
        << "slots hold the catalogue's templates";
    // The -1 in the middle must survive the round trip. Dropping it would turn 3,-1,5 into 3,5 and
    // move the last monster from slot 2 to slot 1.
    inventory()->SaveMonsterTeam();
    EXPECT_EQ(StoredTeam(), (std::vector<int>{3, -1, 5}));
}

TEST_F(TeamWorld, TheUnlockButtonAddsAnEmptySlotItsButtonAndAnAllyEntry) {
    Start();
    inventory()->unlockButton()->Click();
    EXPECT_EQ(inventory()->TeamIds(), std::vector<int>(6, -1));
    // The map's list of allies is indexed by slot, so it has to grow along with the team: slot 5
    // needs a sixth entry.
    EXPECT_EQ(game()->map()->myMonsters().size(), 6u);
    engine::Transform* buttons = inventory()->tButtons.Get();
    ASSERT_EQ(buttons->childCount(), 7);
    EXPECT_EQ(buttons->GetChild(5)->gameObject()->GetComponent<game::BtCaptureCube>()->BtID, 5);
    EXPECT_EQ(buttons->GetChild(6)->gameObject(), inventory()->unlockButton()->gameObject())
        << "the unlock button stays last";
    EXPECT_EQ(StoredTeam(), std::vector<int>(6, -1)) << "stored at once";
    Play();
    game()->SetState(game::Game::States::Home);  // a new map
    Frame();
    EXPECT_EQ(StoredTeam().size(), 6u);
}

TEST_F(TeamWorld, QuittingStoresTheTeamSoACaptureIsNotLost) {
    Start();
    // Writes into the team directly, which stores nothing. The store still reads -1 for this slot
    // until the scene quits, so the final check can pass only through the save made on quitting.
    inventory()->monstersTeam()[2] =
        engine::Ref<game::Monster>(game::MVBehaviour::RESOURCESMANAGER->GetMonster(4));
    EXPECT_EQ(StoredTeam()[2], -1);
    scene->Quit();
    EXPECT_EQ(env.prefs->GetString("MONSTERS1", ""), "[-1,-1,4,-1,-1]");
}

TEST_F(TeamWorld, QueriesByKind) {
    // Monster 0 sits in slots 2 and 4, so the lookup by kind answers 2; monster 5 is in no slot
    // and gives -1.
    Store("MONSTERS1", "[-1,4,0,-1,0]");
    Start();
    game::ResourcesManager* res = game::MVBehaviour::RESOURCESMANAGER.Get();
    EXPECT_EQ(inventory()->GetMonsterInventoryIndex(res->GetMonster(0)), 2)
        << "the first of two slots";
    EXPECT_EQ(inventory()->GetMonsterInventoryIndex(res->GetMonster(5)), -1);
    EXPECT_TRUE(inventory()->IsAnySlotEmpty());
    EXPECT_TRUE(inventory()->IsAnyMonsterEvolved()) << "4 is an evolved form";
    // The pick is random, so one draw proves little. If empty slots could be drawn evenly with the
    // others, 2 of 5 draws would give null, and 20 good draws in a row would have a chance of
    // about 0.6^20, or 0.00004.
    for (int i = 0; i < 20; ++i) {
        game::Monster* m = inventory()->SelectRandomMonsterInInventory();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->monsterId == 4 || m->monsterId == 0);
    }
}

TEST_F(TeamWorld, AnEmptyTeamHasNoRandomMonsterAndNothingEvolved) {
    Start();
    EXPECT_EQ(inventory()->SelectRandomMonsterInInventory(), nullptr);
    EXPECT_FALSE(inventory()->IsAnyMonsterEvolved());
}

TEST_F(TeamWorld, WithEveryButtonKnockedOutNoButtonIsChosen) {
    Start();
    Play();
    Run(0.6f);
    ASSERT_EQ(player()->state(), game::Player::States::Capture)
        << "slot 0's cube came at the start";
    for (game::BtCaptureCube* bt : inventory()->SlotButtons()) bt->SetMonsterKo(true);
    inventory()->SelectFirstButtonAvailable();
    // One frame is enough to see a change of state. A longer wait could let a wrongly started item
    // change finish back in Capture and hide it.
    Frame();
    EXPECT_EQ(player()->state(), game::Player::States::Capture) << "no new cube was fetched";
}

TEST_F(TeamWorld, ALockedSlotShowsItsLevelIsGreyAndIgnoresTaps) {
    StoreInt("LEVEL1", 2);
    Start();
    game::BtCaptureCube* bt = Button(1);
    // Replaces the level the scene gave this slot, then resets the button so that it takes the new
    // value. At level 2 the slot is one level short.
    bt->levelUnlock = 3;
    bt->Reset();
    Frame();
    EXPECT_FALSE(bt->isUnlock());
    EXPECT_TRUE(bt->bannerUnlock->activeSelf());
    EXPECT_FALSE(bt->bAction->interactable);
    Play();
    // The item change that comes with the start of play has to end before the tap; otherwise the
    // tap could be ignored for that reason and not for the lock.
    Run(0.6f);
    bt->bAction->Click();
    Run(0.6f);
    EXPECT_EQ(HeldCubeId(), 0) << "the tap on the locked slot fetched nothing";

    // Goes from level 2 to 3, exactly the unlock level, so this also checks that reaching the
    // level is enough.
    game::MVBehaviour::DATAMANAGER->NextLevel();
    bt->Reset();
    EXPECT_TRUE(bt->isUnlock());
    EXPECT_FALSE(bt->bannerUnlock->activeSelf());
}

TEST_F(TeamWorld, TheLockBannerReadsLevelAndTheUnlockLevel) {
    Start();
    game::BtCaptureCube* made = inventory()->AddCaptureButton(5, 7);
    Frame();
    const auto* text = made->bannerUnlock->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "LEVEL 7");
}

TEST_F(TeamWorld, TheDeleteButtonEmptiesASlotButNeverALegendaryOne) {
    Store("MONSTERS1", "[0,5,-1,-1,-1]");
    Start();
    game::BtCaptureCube* plain = Button(0);
    game::BtCaptureCube* legendary = Button(1);
    EXPECT_TRUE(plain->bDel->gameObject()->activeSelf());
    EXPECT_FALSE(legendary->bDel->gameObject()->activeSelf());
    // The click is sent straight to the hidden button, so hiding it is not what protects the
    // monster. Two clicks are needed for a fair check, as the first one merely asks.
    legendary->bDel->Click();
    legendary->bDel->Click();
    EXPECT_NE(inventory()->SlotMonster(1), nullptr);
    plain->bDel->Click();
    plain->bDel->Click();
    EXPECT_EQ(inventory()->SlotMonster(0), nullptr);
    EXPECT_FALSE(plain->bDel->gameObject()->activeSelf());
    EXPECT_EQ(StoredTeam(), (std::vector<int>{-1, 5, -1, -1, -1})) << "stored at once";
}

// The red X's label as the player reads it.
std::string ReleaseLabel(const game::BtCaptureCube& bt) {
    return bt.bDel->gameObject()->GetComponentInChildren<engine::Text>(true)->text;
}

TEST_F(TeamWorld, TheRedXAsksBeforeItReleasesAndAnythingElsePutsItBack) {
    // What comes between the arming tap and the next tap on the X.
    struct Case {
        const char* between;
        std::function<void()> act;
        bool released;
    };
    const Case cases[] = {
        {"nothing: the second tap confirms", [] {}, true},
        {"a tap elsewhere on the screen",
         [this] {
             // Down and up fall in separate frames so that each is seen as its own input step, at
             // a corner of the screen away from the X.
             engine::Input::Down(0, 5, 5);
             Frame();
             engine::Input::Up(0, 5, 5);
             Frame();
         },
         false},
        {"another slot's X",
         [this] {
             Button(1)->bDel->Click();
             Frame();
         },
         false},
        {"the time running out", [this] { Run(game::BtCaptureCube::RELEASE_ASK_TIME + 0.5f); },
         false},
        {"leaving the screen for play",
         [this] {
             Play();
             Frame();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.between);
        Store("MONSTERS1", "[0,3,-1,-1,-1]");
        Start();
        game::BtCaptureCube* bt = Button(0);
        // Read before the first tap, because that tap replaces the label and the later check
        // compares against the resting text.
        const std::string plain = ReleaseLabel(*bt);
        bt->bDel->Click();
        Frame();
        EXPECT_TRUE(bt->releaseArmed());
        EXPECT_EQ(ReleaseLabel(*bt), "Release?");
        EXPECT_NE(inventory()->SlotMonster(0), nullptr) << "the first tap only asks";
        c.act();
        if (!c.released) {
            EXPECT_FALSE(bt->releaseArmed());
            EXPECT_EQ(ReleaseLabel(*bt), plain);
        }
        // The next tap on the X: it releases when still armed, else it asks again.
        if (bt->bDel->gameObject()->activeInHierarchy()) bt->bDel->Click();
        // One expectation covers both outcomes: in the first case slot 0 is empty and stored as
        // -1, in the others it still holds monster 0.
        EXPECT_EQ(inventory()->SlotMonster(0) == nullptr, c.released);
        EXPECT_EQ(StoredTeam()[0], c.released ? -1 : 0);
        EXPECT_NE(inventory()->SlotMonster(1), nullptr) << "the other slot's X only asked";
        // Gives the next case a new scene. TearDown must come first: it puts the saved rumble
        // setting back, which SetUp then saves again before switching it off. The store is not
        // emptied here, so each case writes its team anew.
        TearDown();
        SetUp();
    }
}

TEST_F(TeamWorld, ButtonsShowWhatTheirSlotHolds) {
    Store("MONSTERS1", "[0,2,-1,-1,-1]");
    Start();
    Frame();
    EXPECT_EQ(Button(0)->IconName(), "tinted");
    EXPECT_EQ(Button(0)->captureCubeTop->color,
              inventory()->SlotMonster(0)->monsterCustomization.uiColor);
    EXPECT_EQ(Button(1)->IconName(), "golden") << "an evolved form";
    EXPECT_EQ(Button(2)->IconName(), "cube");
    EXPECT_TRUE(Button(0)->bannerEvolve->activeSelf()) << "at home, a form with a next evolution";
    EXPECT_FALSE(Button(1)->bannerEvolve->activeSelf()) << "the last form of its line";
}

// Counts the times its object is switched on and off.
struct Switches : engine::Component {
    // Keeps the order as well as the number of switches, so an icon turned off and on again within
    // a frame shows up although its final state is unchanged.
    std::vector<bool> seen;
    void OnEnable() override { seen.push_back(true); }
    void OnDisable() override { seen.push_back(false); }
};

TEST_F(TeamWorld, AButtonSwitchesItsIconsOnlyWhenItsSlotChanges) {
    Store("MONSTERS1", "[0,-1,-1,-1,-1]");
    Start();
    Frame();
    engine::GameObject* tintedTop = Button(0)->captureCubeTop->gameObject();
    engine::GameObject* emptyTop = Button(1)->captureCubeTop->gameObject();
    ASSERT_TRUE(tintedTop->activeSelf());
    ASSERT_FALSE(emptyTop->activeSelf());
    // A probe's first wake-up comes when it is added to an object already on.
    emptyTop->SetActive(true);
    // The order matters: the object is switched on before the probe is added, so the list starts
    // with true, and the button's next refresh must add exactly one false.
    auto* onEmpty = emptyTop->AddComponent<Switches>();
    auto* onTinted = tintedTop->AddComponent<Switches>();
    Frame();
    EXPECT_EQ(onEmpty->seen, (std::vector<bool>{true, false})) << "the empty slot hides its top";
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(onEmpty->seen, (std::vector<bool>{true, false})) << "and leaves it off";
    EXPECT_EQ(onTinted->seen, std::vector<bool>{true});
    Button(0)->bDel->Click();  // asks
    Button(0)->bDel->Click();  // slot 0 empties
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(onTinted->seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(Button(0)->IconName(), "cube");
}

TEST_F(TeamWorld, TheSlotWhoseMonsterFellIsMarkedKnockedOutWhenTwoSlotsHoldItsKind) {
    Store("MONSTERS1", "[0,0,-1,-1,-1]");
    Start();
    Play();
    Run(0.6f);
    // Slot 1's monster is used because a search by kind would stop at slot 0 and mark the wrong
    // button.
    game::Monster* second = Release(1, {-3, 0, 6});
    Frame();
    second->TakeDamage(1000);
    Run(0.3f);  // the death shrink is over
    EXPECT_FALSE(Button(0)->isMonsterKo()) << "slot 0's monster never left its cube";
    EXPECT_TRUE(Button(1)->isMonsterKo());
    EXPECT_TRUE(Button(0)->bAction->interactable);
    EXPECT_FALSE(Button(1)->bAction->interactable);
}

TEST_F(TeamWorld, ADyingMonstersSlotIsNeverHandedOut) {
    struct Case {
        const char* name;
        float tapBeforeFall;  // seconds between the tap on slot 0 and its monster's fall
    };
    // A recall whose cube lands inside the 0.2 s death shrink; a tap during the shrink.
    for (const Case& c : {Case{"recall", 0.4f}, Case{"tap", -0.1f}}) {
        SCOPED_TRACE(c.name);
        Store("MONSTERS1", "[0,-1,-1,-1,-1]");
        Start();
        Play();
        Run(0.6f);
        // With slot 1's cube in the hand, slot 0's monster can be out on the field, and slot 1 is
        // the first slot left to fall back on once slot 0 is knocked out.
        Button(1)->bAction->Click();  // slot 1's empty cube in the hand
        Run(0.6f);
        ASSERT_EQ(HeldCubeId(), 1);
        game::Monster* ally = Release(0, {-3, 0, 6});
        Frame();
        // The sign picks the order. With 0.4 the tap comes first and the monster falls 24 frames
        // later, while its recall is under way; with -0.1 it falls first and the tap comes 6
        // frames later, halfway through the shrink.
        if (c.tapBeforeFall >= 0) {
            Button(0)->bAction->Click();
            Run(c.tapBeforeFall);
            ally->TakeDamage(1000);
        } else {
            ally->TakeDamage(1000);
            Run(-c.tapBeforeFall);
            EXPECT_TRUE(Button(0)->isMonsterKo()) << "dying counts as knocked out";
            EXPECT_FALSE(Button(0)->bAction->interactable);
            Button(0)->bAction->Click();
        }
        Run(1.2f);
        EXPECT_EQ(HeldCubeId(), 1) << "the first slot not knocked out";
        ASSERT_NE(HeldCube(), nullptr);
        // Slot 1 is empty, so its cube has no monster to spawn. A cube made for slot 0 would carry
        // a template here.
        EXPECT_EQ(HeldCube()->pfMonsterToSpawn(), nullptr) << "never a cube of the fallen monster";
        EXPECT_EQ(player()->state(), game::Player::States::Capture);
        EXPECT_TRUE(Button(0)->isMonsterKo());
    }
}

TEST_F(TeamWorld, ARecalledMonsterGoesBackIntoTheCubeOfItsOwnSlotWhenTwoSlotsHoldItsKind) {
    Store("MONSTERS1", "[0,0,-1,-1,-1]");
    Start();
    Play();
    Run(0.6f);
    // Held by a Ref because the recall destroys the monster: the Ref then tests false, where a raw
    // pointer would dangle.
    const engine::Ref<game::Monster> second(Release(1, {-3, 0, 6}));
    Frame();
    Button(1)->bAction->Click();
    Run(0.6f);
    EXPECT_FALSE(second) << "called back";
    EXPECT_EQ(HeldCubeId(), 1) << "the cube of the slot it came from";
    ASSERT_NE(HeldCube(), nullptr);
    // Both slots hold the same catalogue template, so this shows that the cube is filled, while
    // the cube's id above shows which slot it belongs to.
    EXPECT_EQ(HeldCube()->pfMonsterToSpawn(), inventory()->SlotMonster(1));
}

}  // namespace
