// The team panel on a phone's screen: the highlight of the slot chosen, a row of slot buttons
// that fits or scrolls whatever the number of slots, banners that read, and a drag on the panel
// that scrolls it without turning the character.
#include "tests/game/player/TeamWorld.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/player/CaptureCube.h"

using namespace team_test;

namespace {

constexpr int PHONE_WIDTH = 540, PHONE_HEIGHT = 1170;

class TeamPanel : public TeamWorld {
protected:
    void TearDown() override {
        TeamWorld::TearDown();
        engine::Services::SetScreenSize(1248, 2688);
    }
    // A stored team of `slots` empty slots, on a phone's screen.
    void StartWithSlots(int slots) {
        std::string team = "[";
        for (int i = 0; i < slots; ++i) team += i ? ",-1" : "-1";
        Store("MONSTERS1", team + "]");
        engine::Services::SetScreenSize(PHONE_WIDTH, PHONE_HEIGHT);
        Start();
        Frame();  // the row is laid out at the end of a frame
    }
    std::vector<int> Selected() const {
        std::vector<int> out;
        for (game::BtCaptureCube* bt : inventory()->SlotButtons())
            if (bt->selected()) out.push_back(bt->BtID);
        return out;
    }
    engine::Rect RectOf(const engine::Component* c) const {
        return c->GetComponent<engine::RectTransform>()->screenRect();
    }
    engine::ScrollRect* Scroll() const { return inventory()->GetComponent<engine::ScrollRect>(); }
    // A finger down at `from`, moved by (dx, 0) over `steps` frames, lifted.
    void DragAcross(glm::vec2 from, float dx, int steps) {
        engine::Input::Down(0, from.x, from.y);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            engine::Input::Move(0, from.x + dx * float(i) / float(steps), from.y);
            Frame();
        }
        engine::Input::Up(0, from.x + dx, from.y);
        Frame();
    }
    void Tap(glm::vec2 at) {
        engine::Input::Down(0, at.x, at.y);
        Frame();
        engine::Input::Up(0, at.x, at.y);
        Frame();
    }
    static bool InsideScreen(const engine::Rect& r) {
        return r.min.x >= -0.5f && r.max().x <= PHONE_WIDTH + 0.5f && r.min.y >= -0.5f &&
               r.max().y <= PHONE_HEIGHT + 0.5f;
    }
};

// The slot of the cube in the character's hand; -2 for an empty hand.
int HeldCubeId() {
    game::Character* c = game::MVBehaviour::PLAYER->character();
    auto* cube = c ? dynamic_cast<game::CaptureCube*>(c->throwable()) : nullptr;
    return cube ? cube->cubeId() : -2;
}

TEST_F(TeamPanel, OnlyTheLastSlotChosenIsHighlightedAndANewMapClearsIt) {
    StoreInt("LEVEL1", 8);  // every slot placed in the scene is open
    Start();
    EXPECT_EQ(Selected(), std::vector<int>{}) << "at home nothing is chosen";
    Play();
    EXPECT_EQ(Selected(), std::vector<int>{0}) << "slot 0's cube comes at the start";
    std::vector<std::vector<int>> seen;
    for (int slot : {2, 1, 4}) {
        Run(0.6f);  // the previous item change is over: the buttons take taps again
        Button(slot)->bAction->Click();
        seen.push_back(Selected());
    }
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{2}, {1}, {4}}));
    game()->SetState(game::Game::States::Home);  // a new map
    Frame();
    EXPECT_EQ(Selected(), std::vector<int>{});
    Play();
    EXPECT_EQ(Selected(), std::vector<int>{0});
}

TEST_F(TeamPanel, FiveToTenSlotsFitOrScrollWithTheFirstAndTheUnlockButtonOnTheScreen) {
    for (int slots = 5; slots <= 10; ++slots) {
        SCOPED_TRACE(std::to_string(slots) + " slots");
        StartWithSlots(slots);
        const std::vector<game::BtCaptureCube*> bts = inventory()->SlotButtons();
        ASSERT_EQ(static_cast<int>(bts.size()), slots);
        const engine::Button* unlock = inventory()->unlockButton();
        const engine::Rect panel = RectOf(inventory());
        std::vector<engine::Rect> row;
        for (const game::BtCaptureCube* bt : bts) row.push_back(RectOf(bt));
        row.push_back(RectOf(unlock));
        for (size_t i = 0; i < row.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GE(row[i].min.y, panel.min.y);
            EXPECT_LE(row[i].max().y, panel.max().y);
            if (i > 0) {
                EXPECT_GE(row[i].min.x, row[i - 1].max().x) << "side by side, in slot order";
            }
        }
        // The banners of the smallest buttons still read: their text is 14 pixels or more.
        for (const game::BtCaptureCube* bt : bts)
            for (const engine::GameObject* banner :
                 {bt->bannerEvolve.Get(), bt->bannerUnlock.Get()}) {
                const auto* text = banner->GetComponentInChildren<engine::Text>(true);
                EXPECT_GE(float(text->fontSize) * text->rectTransform()->pixelsPerUnit().y, 14.f)
                    << text->text;
            }
        EXPECT_TRUE(InsideScreen(row.front())) << "the first slot is in sight";
        const bool scrolls = Scroll() && Scroll()->CanScroll();
        if (slots == 5) {
            EXPECT_FALSE(scrolls);
            EXPECT_EQ(bts[0]->transform()->localScale, glm::vec3(1.f))
                << "a new player's panel at full size";
        }
        if (!scrolls) {
            for (const engine::Rect& r : row) EXPECT_TRUE(InsideScreen(r));
        } else {
            // A drag to the left brings the end of the row in.
            DragAcross(panel.center(), -float(PHONE_WIDTH), 10);
            EXPECT_TRUE(InsideScreen(RectOf(unlock))) << "the unlock button is in sight";
            EXPECT_TRUE(InsideScreen(RectOf(bts.back())));
            EXPECT_FALSE(InsideScreen(RectOf(bts.front())));
        }
        scene.reset();
    }
}

TEST_F(TeamPanel, UnlockingASlotKeepsTheNewSlotAndTheUnlockButtonInSight) {
    StartWithSlots(9);
    for (int i = 0; i < 2; ++i) {
        Tap(RectOf(inventory()->unlockButton()).center());
        Frame();
    }
    ASSERT_EQ(inventory()->slotCount(), 11);
    EXPECT_TRUE(InsideScreen(RectOf(inventory()->unlockButton())));
    EXPECT_TRUE(InsideScreen(RectOf(Button(10))));
}

TEST_F(TeamPanel, ADragOnThePanelScrollsItWithoutTurningTheCharacterAndATapStillChoosesASlot) {
    StartWithSlots(8);
    Play();
    Run(0.6f);
    ASSERT_TRUE(Scroll() && Scroll()->CanScroll());
    const glm::vec3 facing = player()->character()->transform()->localEulerAngles();
    const game::Player::States before = player()->state();
    // The drag starts on slot 3's button and goes left.
    DragAcross(RectOf(Button(3)).center(), -200.f, 8);
    EXPECT_GT(Scroll()->offset().x, 0.f);
    EXPECT_EQ(player()->character()->transform()->localEulerAngles(), facing);
    EXPECT_EQ(player()->state(), before) << "the button the drag began on was not chosen";
    EXPECT_EQ(Selected(), std::vector<int>{0});
    // Inside the dragged row a tap chooses the slot under the finger.
    Tap(RectOf(Button(6)).center());
    Run(0.6f);
    EXPECT_EQ(HeldCubeId(), 6);
    EXPECT_EQ(Selected(), std::vector<int>{6});
    EXPECT_EQ(player()->character()->transform()->localEulerAngles(), facing);
}

}  // namespace
