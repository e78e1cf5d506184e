// A run that paused: the window losing the desktop's attention in play pauses the game, and the
// tap on the pause card goes on. The recording keeps where the focus changed, so its replay
// pauses at the same frame, the tap lands on the card again, and the run ends as recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/Recording.h"
#include "app/Replay.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "app/ScriptRunner.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/platform/Services.h"
#include "engine/platform/WindowFocus.h"
#include "game/core/PauseManager.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace {

constexpr uint64_t SEED = 7;

class RecordedPause : public ::testing::Test {
protected:
    void SetUp() override {
        assets.AddOverlay(CUBETAMER_GENERATED_ASSETS);
        engine::AssetDatabase::SetCurrent(&assets);
        engine::Services::SetScreenSize(1248, 2688);
    }
    void TearDown() override {
        engine::Services::Focus().SetFollowed(false);
        engine::Services::Focus().Report(true);
        env.scene.reset();
        engine::AssetDatabase::SetCurrent(nullptr);
    }
    // A fresh store and scene at the recorded seed.
    void Fresh() {
        env.prefs->DeleteAll();
        env.FreshScene();
        engine::Random::Seed(SEED);
        assets.LoadScene("Main", *env.scene);
    }
    bool Paused() const {
        for (engine::GameObject* o : env.scene->AllObjects())
            if (auto* p = o->GetComponent<game::PauseManager>()) return p->paused();
        return false;
    }

    test_support::ScratchDir scratch{"recorded-pause"};
    test_support::GameTestEnvironment env;
    engine::AssetDatabase assets{CUBETAMER_ASSETS};
};

TEST_F(RecordedPause, AFocusLostInPlayIsRecordedWhereItHappenedAndReplaysToTheSameEnd) {
    const auto file = scratch.path() / "paused.rec";
    int pausedFrames = 0;
    nlohmann::json pauseShown;
    {
        Fresh();
        app::RecordingHeader header;
        header.game = "test";
        header.content = "test";
        header.seed = SEED;
        header.width = 1248;
        header.height = 2688;
        app::Recorder recorder(file, header);
        recorder.Attach(*env.scene);
        // The window's part: it reports its focus between frames, lost 1 s into the level and
        // back 1 s later; the card is then tapped away.
        engine::WindowFocus& focus = engine::Services::Focus();
        focus.SetFollowed(true);
        int frames = 0;
        app::ScriptRunner::Display window;
        window.present = [&] {
            pausedFrames += Paused();  // the frame just played, before the next report
            if (frames == 100) {
                pauseShown = app::DumpState(*env.scene)["screens"];
                app::ScriptCommand dump;  // recorded, as a script's dump is, to be repeated
                dump.name = "dump";
                recorder.OnScriptCommand(dump);
            }
            ++frames;
            if (frames == 90) focus.Report(false);
            if (frames == 150) focus.Report(true);
        };
        std::ostringstream out;
        app::ScriptRunner runner(
            *env.scene,
            app::ParseScriptText("tap bPlay\nwait 2\nwait 1\ntap Card\nwait 1\n", "pause.script"),
            "pause.script", out, window);
        runner.Run();
        focus.SetFollowed(false);
        recorder.Finish(*env.scene);
    }
    ASSERT_GT(pausedFrames, 60) << "the lost focus paused the game until the tap";
    EXPECT_NE(std::find(pauseShown.begin(), pauseShown.end(), "PauseOverlay"), pauseShown.end())
        << "the dump shows the pause card: " << pauseShown;
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\nfocus 0\n"), std::string::npos);
    EXPECT_NE(text.find("\nfocus 1\n"), std::string::npos);

    const app::Recording recording = app::ReadRecordingFile(file);
    Fresh();
    std::ostringstream verdict;
    int replayPaused = 0;
    app::ReplayDisplay display;
    display.present = [&] { replayPaused += Paused(); };
    EXPECT_EQ(app::PlayRecording(recording, *env.scene, verdict, display),
              app::ReplayOutcome::Matches)
        << verdict.str();
    EXPECT_EQ(replayPaused, pausedFrames) << "paused for the same frames";
}

}  // namespace
