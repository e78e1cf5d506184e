// The team slots placed in the scene open as the player goes up the levels: each locked one is grey
// under its "LEVEL n" banner until the stored level reaches n. A stored team with fewer slots than
// the scene places keeps only its own slots' buttons, and the unlock button always adds an open
// slot after the last one.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/game/player/TeamWorld.h"

using namespace team_test;

namespace {

class SlotUnlock : public TeamWorld {
protected:
    std::vector<int> Locked() const {
        std::vector<int> out;
        for (game::BtCaptureCube* bt : inventory()->SlotButtons())
            if (!bt->isUnlock()) out.push_back(bt->BtID);
        return out;
    }
};

TEST_F(SlotUnlock, SlotsOpenAtTheirLevels) {
    struct Case {
        int level;
        std::vector<int> locked;
    };
    const Case cases[] = {{1, {2, 3, 4}}, {2, {2, 3, 4}}, {3, {3, 4}}, {5, {4}}, {8, {}}, {40, {}}};
    for (const Case& c : cases) {
        env.prefs->DeleteAll();
        StoreInt("LEVEL1", c.level);
        Start();
        EXPECT_EQ(Locked(), c.locked) << "level " << c.level;
        for (int slot : c.locked) {
            game::BtCaptureCube* bt = Button(slot);
            EXPECT_TRUE(bt->bannerUnlock->activeSelf());
            EXPECT_FALSE(bt->bAction->interactable) << "slot " << slot << " ignores taps";
            EXPECT_EQ(bt->bannerUnlock->GetComponentInChildren<engine::Text>(true)->text,
                      "LEVEL " + std::to_string(bt->levelUnlock));
        }
    }
}

TEST_F(SlotUnlock, TheLevelsRiseFromSlotToSlot) {
    Start();
    std::vector<int> unlocks;
    for (game::BtCaptureCube* bt : inventory()->SlotButtons()) unlocks.push_back(bt->levelUnlock);
    ASSERT_EQ(unlocks.size(), 5u) << "a new player's five slots are placed in the scene";
    EXPECT_LE(unlocks[0], 1) << "the first slot is open from the start";
    for (size_t i = 1; i < unlocks.size(); ++i) EXPECT_GE(unlocks[i], unlocks[i - 1]);
}

TEST_F(SlotUnlock, AShortStoredTeamKeepsItsOwnButtonsAndTheUnlockButtonAddsAnOpenSlot) {
    Store("MONSTERS1", "[0,-1]");
    Start();
    std::vector<int> ids;
    for (game::BtCaptureCube* bt : inventory()->SlotButtons()) ids.push_back(bt->BtID);
    EXPECT_EQ(ids, (std::vector<int>{0, 1}));
    EXPECT_EQ(inventory()->tButtons->childCount(), 3) << "two slots and the unlock button";
    inventory()->unlockButton()->Click();
    Frame();
    ASSERT_EQ(inventory()->slotCount(), 3);
    EXPECT_TRUE(Button(2)->isUnlock()) << "a slot bought with the button is open at once";
    EXPECT_EQ(inventory()->tButtons->GetChild(3)->gameObject()->name,
              game::MonsterInventory::UNLOCK_BUTTON_NAME)
        << "the unlock button stays last";
}

}  // namespace
