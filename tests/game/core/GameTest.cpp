// The state machine and the screens' buttons: each transition's side effects, in order.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/ui/Button.h"
#include "game/core/Cam.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/MenuGame.h"
#include "game/core/MenuHome.h"
#include "game/core/MenuLose.h"
#include "game/core/MenuRevenge.h"
#include "game/core/MenuWin.h"
#include "game/core/ResourcesManager.h"
#include "game/player/Player.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/ScratchDir.h"

using namespace game;
using States = Game::States;

namespace {

// Listens to the state event from inside a map, as the steps of a map do.
class StateSpy : public MVBehaviour {
public:
    // Owned by the test and set right after the component is added; it must outlive the listener,
    // which writes through it.
    std::vector<States>* seen = nullptr;
    void Start() override {
        // Registered with this component as owner, unlike the fixture's own listener, which has
        // none and hears every state for the whole test.
        GAME->onStateChange().AddListener(this, [this](States s) { seen->push_back(s); });
    }
};

// Builds a small game by hand, with map files in a scratch folder and bare menus in the scene, and
// leaves it at Home on level 1. Tests then change state directly or through the buttons, and read
// the results from the menus, the map's name and the recorded events.
class StateMachine : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            // Three maps, so that moving from level 1 (Map0) to level 2 (Map1) shows in the map's
            // name.
            const auto file = scratch / ("Resources/Maps/Map" + std::to_string(i) + ".json");
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << R"({"components": [{"type": "Map"}]})";
        }
        // The catalogue a game needs besides its maps: a trainer and a trader.
        for (const auto& [path, type] : {std::pair{"EnemyTrainers/EnemyTrainer0", "EnemyTrainer"},
                                         std::pair{"Traders/Trader0", "Trader"}}) {
            const auto file = scratch / ("Resources/" + std::string(path) + ".json");
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << R"({"components": [{"type": ")" << type << R"("}]})";
        }
        engine::Scene& s = *env.scene;
        // Objects are created under construction and finished together further down, once the
        // menus, buttons and game refer to each other.
        engine::GameObject* root = s.CreateUnderConstruction("Game");
        game = root->AddComponent<Game>();
        // The second argument is a typed null pointer that only tells the lambda which component
        // to add; it is never dereferenced.
        auto menu = [&](const char* name, auto* type) {
            using T = std::remove_pointer_t<decltype(type)>;
            engine::GameObject* o = s.CreateUnderConstruction(name);
            return o->AddComponent<T>();
        };
        home = menu("MenuHome", (MenuHome*)nullptr);
        play = menu("MenuGame", (MenuGame*)nullptr);
        lose = menu("MenuLose", (MenuLose*)nullptr);
        win = menu("MenuWin", (MenuWin*)nullptr);
        revenge = menu("MenuRevenge", (MenuRevenge*)nullptr);
        // As a child of the lose screen, the offer can be active in the hierarchy only while that
        // screen is.
        revenge->transform()->SetParent(lose->transform());
        auto button = [&](AMenu* on, const char* name) {
            engine::GameObject* b = s.CreateUnderConstruction(name, on->transform());
            return engine::Ref<engine::Button>(b->AddComponent<engine::Button>());
        };
        home->bPlay = button(home, "bPlay");
        play->bBack = button(play, "bBack");
        win->bNext = button(win, "bNext");
        lose->bRetry = button(lose, "bRetry");
        lose->menuRevenge = engine::Ref<MenuRevenge>(revenge);
        revenge->bRevenge = button(revenge, "bRevenge");
        revenge->bNext = button(revenge, "bNext");
        game->menuHome = engine::Ref<MenuHome>(home);
        game->menuGame = engine::Ref<MenuGame>(play);
        game->menuLose = engine::Ref<MenuLose>(lose);
        game->menuWin = engine::Ref<MenuWin>(win);
        engine::GameObject* managers = s.CreateUnderConstruction("Managers");
        data = managers->AddComponent<DataManager>();
        managers->AddComponent<ResourcesManager>();
        managers->AddComponent<Player>();
        managers->AddComponent<Cam>();
        mv = managers->AddComponent<MVManager>();
        // Loops over a copy of the roots, so the loop holds even if finishing an object changes
        // the scene's own list. The offer and the buttons are not roots; they are reached through
        // their parents.
        for (engine::GameObject* r : std::vector<engine::GameObject*>(s.roots()))
            s.FinishConstruction(r);
        // Added before the first tick, so that the Home announced by Start is recorded as the
        // first event.
        game->onStateChange().AddListener(nullptr, [this](States st) { events.push_back(st); });
        s.Tick(1.f / 60);  // Start: Home
    }
    std::string MapName() const { return game->map() ? game->map()->gameObject()->name : "none"; }
    // Lists the active menus in the fixed order of the array, not the order they opened, so tests
    // can compare with a literal list. A menu under an inactive parent is left out even if its own
    // flag is on.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (AMenu* m : std::vector<AMenu*>{home, play, lose, win, revenge})
            if (m->gameObject()->activeInHierarchy()) out.push_back(m->gameObject()->name);
        return out;
    }
    void Frame() { env.scene->Tick(1.f / 60); }

    // The order of these members matters: the asset database takes the scratch folder's path, so
    // the folder is built first and, as members go in reverse, removed last.
    test_support::ScratchDir scratch{"game"};
    test_support::GameTestEnvironment env;
    engine::AssetDatabase assets{scratch.path()};
    Game* game = nullptr;
    MenuHome* home = nullptr;
    MenuGame* play = nullptr;
    MenuLose* lose = nullptr;
    MenuWin* win = nullptr;
    MenuRevenge* revenge = nullptr;
    DataManager* data = nullptr;
    MVManager* mv = nullptr;
    std::vector<States> events;
};

TEST_F(StateMachine, StartGoesHomeAndBuildsTheStoredLevelsMap) {
    EXPECT_EQ(game->state(), States::Home);
    EXPECT_EQ(events, (std::vector<States>{States::Home}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"MenuHome"}));
    EXPECT_EQ(MapName(), "Map0");
    EXPECT_EQ(game->map()->transform()->parent(), game->transform());
    ASSERT_NE(game->trash(), nullptr);
    EXPECT_EQ(game->trash()->gameObject()->name, "Trash");
}

TEST_F(StateMachine, AMapBuiltInPlaceOfASkippedLevelIsBuiltOnceAFrame) {
    Map* before = game->map();
    EXPECT_TRUE(game->RebuildFromStart());
    Map* rebuilt = game->map();
    // Comparing addresses is sound here because no frame has passed: the replaced map still
    // exists, so the new one cannot reuse its memory.
    EXPECT_NE(rebuilt, before);
    EXPECT_FALSE(game->RebuildFromStart()) << "a second skip in the same frame is refused";
    EXPECT_EQ(game->map(), rebuilt) << "the map stays as it is";
    Frame();
    EXPECT_TRUE(game->RebuildFromStart()) << "the next frame may skip again";
}

TEST_F(StateMachine, SettingTheCurrentStateDoesNothingAtAll) {
    Map* before = game->map();
    game->SetState(States::Home);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(game->map(), before) << "no rebuild";
}

TEST_F(StateMachine, WinRaisesTheLevelAndHomeBuildsTheNextMap) {
    game->SetState(States::Playing);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"MenuGame"}));
    game->SetState(States::Win);
    // The level goes up on Win itself, before Home is entered; the map for it is built only by the
    // click below.
    EXPECT_EQ(data->GetLevel(), 2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"MenuWin"}));
    // Playing and Win leave one report each to take, and the second carries the completion.
    const auto reports = mv->TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1]["complete"], true);

    engine::Ref<Map> old(game->map());
    Frame();  // a screen attaches its handlers when it first starts, the frame after it shows
    old = engine::Ref<Map>(game->map());
    win->bNext->Click();
    EXPECT_EQ(game->state(), States::Home);
    EXPECT_EQ(MapName(), "Map1");
    // A Ref turns false once its object is destroyed, so it can be asked about the old map after
    // the frame, when a plain pointer would dangle.
    EXPECT_TRUE(old) << "the old map lives to the end of the frame";
    Frame();
    EXPECT_FALSE(old);
}

TEST_F(StateMachine, LossAndRetryReplayTheSameLevelAndMapAndBackKeepsTheLevel) {
    home->bPlay->Click();
    EXPECT_EQ(game->state(), States::Playing);
    game->SetState(States::Lose);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"MenuLose"}));
    // Gives the lose screen the frame it needs to attach its handlers. The play button above
    // needed none, since the home screen started during SetUp.
    Frame();
    lose->bRetry->Click();
    EXPECT_EQ(data->GetLevel(), 1);
    // The level stays at 1, so Home builds the same map as before.
    EXPECT_EQ(MapName(), "Map0");
    Frame();
    home->bPlay->Click();
    Frame();
    play->bBack->Click();
    EXPECT_EQ(game->state(), States::Home);
    EXPECT_EQ(data->GetLevel(), 1);
    EXPECT_EQ(events, (std::vector<States>{States::Home, States::Playing, States::Lose,
                                           States::Home, States::Playing, States::Home}));
}

TEST_F(StateMachine, NoneIsStoredAndAnnouncedWithoutTouchingScreens) {
    game->SetState(States::None);
    EXPECT_EQ(game->state(), States::None);
    EXPECT_EQ(events.back(), States::None);
    // The home screen stays up because None neither hides the old screen nor shows another.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"MenuHome"}));
}

TEST_F(StateMachine, TheRevengeOfferReplacesRetryAndItsNextSkipsTheLevel) {
    game->SetState(States::Playing);
    game->SetState(States::Lose);
    lose->DisplayMenuRevenge();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"MenuLose", "MenuRevenge"}));
    // Without this frame the offer has no handler yet and the click on its next button would do
    // nothing.
    Frame();
    EXPECT_FALSE(lose->bRetry->gameObject()->activeSelf());
    revenge->bNext->Click();
    EXPECT_EQ(data->GetLevel(), 2);
    // The level alone is not enough: had the lost map still been remembered, Home would have built
    // Map0 again.
    EXPECT_EQ(MapName(), "Map1") << "the remembered map was cleared";
    EXPECT_TRUE(lose->bRetry->gameObject()->activeSelf())
        << "hiding the lose screen restores retry";
    // Its own flag must be off, not just its parent's, or the offer would come back with the next
    // loss.
    EXPECT_FALSE(revenge->gameObject()->activeSelf());
}

TEST_F(StateMachine, ListenersOnAReplacedMapAreNotCalled) {
    std::vector<States> heard;
    // Placed under the map so that it is destroyed along with it.
    engine::GameObject* spyObject = env.scene->CreateGameObject("spy", game->map()->transform());
    spyObject->AddComponent<StateSpy>()->seen = &heard;
    // Runs the spy's Start, which adds the listener; a state set before this frame would go
    // unheard.
    Frame();
    game->SetState(States::Playing);
    game->SetState(States::Home);  // a new map; the spy's map goes at the end of the frame
    Frame();
    game->SetState(States::Playing);
    // Home is heard because the old map, and the spy in it, last until the frame ends. The second
    // Playing comes after that frame and is missing.
    EXPECT_EQ(heard, (std::vector<States>{States::Playing, States::Home}));
}

}  // namespace
