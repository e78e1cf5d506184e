// The pause, in the shipped scene: a window that loses the player's attention during a level
// stops the time and the sounds and shows the pause card; a tap anywhere goes on, once. Away from
// a level, or where no window reports its focus, nothing pauses.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/platform/WindowFocus.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/MenuGame.h"
#include "game/core/PauseManager.h"
#include "tests/game/player/TeamWorld.h"

namespace {

class Pause : public team_test::TeamWorld {
protected:
    void SetUp() override {
        TeamWorld::SetUp();
        focus().Report(true);
        focus().SetFollowed(true);
    }
    void TearDown() override {
        focus().Report(true);
        focus().SetFollowed(false);
        TeamWorld::TearDown();
    }
    static engine::WindowFocus& focus() { return engine::Services::Focus(); }

    // Starts the game and records every pause (true) and resume (false) in `changes`.
    void StartRecording() {
        Start();
        ASSERT_NE(pause(), nullptr) << "the scene has its pause overlay";
        pause()->onPausedChange().AddListener(nullptr, [this](bool p) { changes.push_back(p); });
    }
    game::PauseManager* pause() const {
        for (engine::GameObject* o : scene->AllObjects())
            if (auto* c = o->GetComponent<game::PauseManager>()) return c;
        return nullptr;
    }
    bool cardShown() const { return pause()->card && pause()->card->activeInHierarchy(); }
    std::vector<engine::AudioSource*> Playing() const {
        std::vector<engine::AudioSource*> out;
        for (engine::GameObject* o : scene->AllObjects())
            if (auto* s = o->GetComponent<engine::AudioSource>(); s && s->isPlaying())
                out.push_back(s);
        return out;
    }
    void Tap(glm::vec2 at) {
        engine::Input::Down(0, at.x, at.y);
        Frame();
        engine::Input::Up(0, at.x, at.y);
        Frame();
    }
    glm::vec2 BackButton() const {
        return game()
            ->menuGame->bBack->GetComponent<engine::RectTransform>()
            ->screenRect()
            .center();
    }

    std::vector<bool> changes;
};

TEST_F(Pause, AFocusLossInALevelStopsTimeAndSoundAndATapAnywhereGoesOnOnce) {
    StartRecording();
    Play();
    const std::vector<engine::AudioSource*> sounding = Playing();
    ASSERT_FALSE(sounding.empty()) << "the music plays in a level";
    scene->time().timeScale = 0.5f;  // a slowed moment, to see it come back as it was
    EXPECT_FALSE(cardShown());

    focus().Report(false);
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_FLOAT_EQ(scene->time().timeScale, 0.f);
    EXPECT_TRUE(cardShown());
    for (engine::AudioSource* s : sounding) EXPECT_EQ(s->state(), engine::AudioState::Paused);
    const double before = scene->time().time;
    Run(1.f);
    EXPECT_DOUBLE_EQ(scene->time().time, before) << "no game time passes while paused";

    // Back to the window, away again: still the one pause, waiting for the tap.
    focus().Report(true);
    focus().Report(false);
    Run(0.2f);
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_TRUE(cardShown());

    // The tap lands on the card, not on the back button under it.
    Tap(BackButton());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(game()->state(), game::Game::States::Playing) << "the tap went through the card";
    EXPECT_FLOAT_EQ(scene->time().timeScale, 0.5f);
    EXPECT_FALSE(cardShown());
    for (engine::AudioSource* s : sounding) EXPECT_EQ(s->state(), engine::AudioState::Playing);
    Run(0.2f);
    EXPECT_GT(scene->time().time, before);

    // The next tap is the game's again: the back button takes the player home, no second resume.
    Tap(BackButton());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(game()->state(), game::Game::States::Home);
}

TEST_F(Pause, OnlyALevelInARunThatFollowsTheWindowPauses) {
    struct Case {
        const char* what;
        game::Game::States state;
        bool followed;
        bool pauses;
    };
    const Case cases[] = {
        {"a level with the window followed", game::Game::States::Playing, true, true},
        {"the home screen", game::Game::States::Home, true, false},
        {"the win screen", game::Game::States::Win, true, false},
        {"a level in a scripted or headless run", game::Game::States::Playing, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        changes.clear();
        focus().SetFollowed(c.followed);
        StartRecording();
        if (c.state != game::Game::States::Home) game()->SetState(c.state);
        Frame();
        focus().Report(false);
        Frame();
        EXPECT_EQ(pause()->paused(), c.pauses);
        EXPECT_EQ(changes, c.pauses ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(cardShown(), c.pauses);
        EXPECT_FLOAT_EQ(scene->time().timeScale, c.pauses ? 0.f : 1.f);
        focus().Report(true);
    }
}

}  // namespace
