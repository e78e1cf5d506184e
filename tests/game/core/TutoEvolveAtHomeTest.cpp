// The lose screen's lesson on evolving, in the shipped main scene: shown after a loss while a team
// monster has a next form, pointing at that monster's slot, once in the player's life (stored as
// it shows, kept across runs), and never for a player who has evolved.
#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.h"
#include "engine/ui/RectTransform.h"
#include "game/core/DataManager.h"
#include "game/core/TutoEvolveAtHome.h"
#include "game/monsters/Monster.h"
#include "game/player/BtCaptureCube.h"
#include "tests/game/player/TeamWorld.h"

namespace {

class EvolveLesson : public team_test::TeamWorld {
protected:
    game::TutoEvolveAtHome* lesson() const {
        for (engine::GameObject* o : scene->AllObjects())
            if (auto* c = o->GetComponent<game::TutoEvolveAtHome>()) return c;
        return nullptr;
    }
    int Stored() const { return env.prefs->GetInt("EVOLVELESSON1", 0); }
    // A level played and lost; answers whether the lesson showed over the lose screen.
    bool LoseOnce() {
        Play();
        game()->SetState(game::Game::States::Lose);
        Frame();
        const bool shown = lesson()->shown();
        game()->SetState(game::Game::States::Home);
        Frame();
        EXPECT_FALSE(lesson()->shown()) << "gone with the lose screen";
        return shown;
    }
};

TEST_F(EvolveLesson, ShowsAfterALossOnlyWhenATeamMonsterCouldHaveEvolved) {
    struct Case {
        const char* name;
        const char* team;
        int storedBefore;
        bool shown;
    };
    const Case cases[] = {
        {"a first form with a next one", "[-1,0,-1,-1,-1]", 0, true},
        {"no monster at all", "[-1,-1,-1,-1,-1]", 0, false},
        {"an evolved form: the player has evolved", "[1,0,-1,-1,-1]", 0, false},
        {"a last form, nothing to evolve", "[2,-1,-1,-1,-1]", 0, false},
        {"already told", "[0,-1,-1,-1,-1]", 1, false},
    };
    for (const Case& c : cases) {
        Store("MONSTERS1", c.team);
        StoreInt("LEVEL1", 2);
        StoreInt("EVOLVELESSON1", c.storedBefore);
        Start();
        ASSERT_NE(lesson(), nullptr);
        EXPECT_FALSE(lesson()->shown()) << c.name << ": not at home";
        Play();
        EXPECT_FALSE(lesson()->shown()) << c.name << ": not in play";
        game()->SetState(game::Game::States::Lose);
        Frame();
        EXPECT_EQ(lesson()->shown(), c.shown) << c.name;
        EXPECT_EQ(Stored(), c.shown ? 1 : c.storedBefore) << c.name << ": stored as it shows";
    }
}

TEST_F(EvolveLesson, TheArrowStandsOverTheSlotOfTheMonsterThatCanEvolve) {
    for (int slot : {0, 1, 3}) {
        std::string team = "[-1,-1,-1,-1,-1]";
        team[1 + 3 * size_t(slot)] = ' ';
        team[2 + 3 * size_t(slot)] = '0';
        Store("MONSTERS1", team);
        StoreInt("LEVEL1", 8);  // every slot open
        StoreInt("EVOLVELESSON1", 0);
        Start();
        Play();
        game()->SetState(game::Game::States::Lose);
        Frame();
        ASSERT_TRUE(lesson()->shown()) << team;
        EXPECT_EQ(lesson()->EvolvableSlot(), slot);
        const engine::Rect arrow =
            lesson()->tArrow->gameObject()->GetComponent<engine::RectTransform>()->screenRect();
        for (game::BtCaptureCube* button : inventory()->SlotButtons()) {
            if (button->BtID != slot) continue;
            const engine::Rect box = button->GetComponent<engine::RectTransform>()->screenRect();
            EXPECT_NEAR(arrow.min.x + arrow.size.x / 2, box.min.x + box.size.x / 2, 1.f) << team;
            EXPECT_GT(arrow.min.y, box.min.y + box.size.y - 1.f) << team << ": above the slot";
        }
    }
}

TEST_F(EvolveLesson, OnceInThePlayersLifeAcrossLossesAndRuns) {
    Store("MONSTERS1", "[0,-1,-1,-1,-1]");
    StoreInt("LEVEL1", 2);
    Start();
    EXPECT_TRUE(LoseOnce()) << "the first loss";
    EXPECT_FALSE(LoseOnce()) << "the retry's loss";
    Start();  // the next run, on the same store
    EXPECT_FALSE(LoseOnce()) << "a loss in the next run";
    EXPECT_EQ(Stored(), 1);
}

TEST_F(EvolveLesson, AnEvolutionEndsTheLessonBeforeItIsNeeded) {
    Store("MONSTERS1", "[0,-1,-1,-1,-1]");
    StoreInt("LEVEL1", 2);
    Start();
    game::Monster* first = inventory()->SlotMonster(0);
    ASSERT_NE(first, nullptr);
    // As the evolution screen's monster reports it when the new form has grown.
    game::Monster::onTeamMonsterEvolved().Invoke(first, first->evolutions.nextEvolution.Get());
    EXPECT_EQ(Stored(), 1);
    Store("MONSTERS1", "[0,-1,-1,-1,-1]");  // another first form caught since
    Start();
    EXPECT_FALSE(LoseOnce());
}

}  // namespace
