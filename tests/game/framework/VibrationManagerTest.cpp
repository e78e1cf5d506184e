// Haptics service: named pulses on channels with their throttle, and the vibration switches.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/haptics/Haptics.h"
#include "game/framework/MVConfig.h"
#include "game/framework/MVDataManager.h"
#include "game/framework/MVManager.h"
#include "game/framework/VibrationManager.h"
#include "tests/game/GameTestSupport.h"

using namespace game;
using Strings = std::vector<std::string>;

namespace {

// A framework root with its config and store, the haptics service on a child, and the engine's
// haptics recording what really reached it.
class HapticsService : public ::testing::Test {
protected:
    // The haptics switches are static, so they outlive a test: the rumble setting is kept here for
    // TearDown to put back. The pulses are still recorded with rumble off, which is what lets the
    // tests compare them.
    void SetUp() override {
        _rumble = engine::Haptics::rumbleEnabled();
        engine::Haptics::SetRumbleEnabled(false);
        engine::Haptics::SetRecording(true);
        // Empties the record, so a pulse left from before this test cannot show up in its first
        // Felt().
        engine::Haptics::TakeRecorded();
    }
    void TearDown() override {
        engine::Haptics::TakeRecorded();
        engine::Haptics::SetRecording(false);
        engine::Haptics::SetRumbleEnabled(_rumble);
    }

    // Called by each test rather than by SetUp, because some cases must first replace the scene or
    // write a preference. The product switch is set before FinishConstruction, so the service
    // never starts with another value.
    void Build(bool productVibration = true) {
        engine::GameObject* o = env.scene->CreateUnderConstruction("MVManager");
        root = o->AddComponent<MVManager>();
        config = o->AddComponent<MVConfig>();
        config->Vibration = productVibration;
        data = o->AddComponent<MVDataManager>();
        engine::GameObject* v = env.scene->CreateUnderConstruction("Vibration", o->transform());
        vibration = v->AddComponent<VibrationManager>();
        env.scene->FinishConstruction(o);
    }

    // One tick of the whole length, not a run of frames; the game clock moves by `seconds` times
    // the time scale.
    void Wait(float seconds) { env.scene->Tick(seconds); }

    // What reached the engine, checked against what the service says it sent.
    Strings Felt() {
        // Taking also empties both lists, so each call reports only the pulses since the previous
        // one.
        Strings felt = engine::Haptics::TakeRecorded();
        EXPECT_EQ(vibration->TakePulsed(), felt);
        return felt;
    }

    test_support::GameTestEnvironment env;
    // These point into the current scene. After env.FreshScene() they are stale until Build() sets
    // them again.
    MVManager* root = nullptr;
    MVConfig* config = nullptr;
    MVDataManager* data = nullptr;
    VibrationManager* vibration = nullptr;

private:
    bool _rumble = true;
};

using Pulse = std::function<void(VibrationManager&)>;

TEST_F(HapticsService, EveryNamedPulseSendsItsPattern) {
    Build();
    // All nine go out with no tick between them, so this also needs each pulse to have a channel
    // of its own under the default key.
    const std::pair<const char*, Pulse> cases[] = {
        {"Selection", [](VibrationManager& m) { m.Selection(); }},
        {"Success", [](VibrationManager& m) { m.Success(); }},
        {"Warning", [](VibrationManager& m) { m.Warning(); }},
        {"Failure", [](VibrationManager& m) { m.Failure(); }},
        {"LightImpact", [](VibrationManager& m) { m.LightImpact(); }},
        {"MediumImpact", [](VibrationManager& m) { m.MediumImpact(); }},
        {"HeavyImpact", [](VibrationManager& m) { m.HeavyImpact(); }},
        {"RigidImpact", [](VibrationManager& m) { m.RigidImpact(); }},
        {"SoftImpact", [](VibrationManager& m) { m.SoftImpact(); }},
    };
    for (const auto& [name, pulse] : cases) {
        SCOPED_TRACE(name);
        pulse(*vibration);
        EXPECT_EQ(Felt(), Strings{name});
    }
}

TEST_F(HapticsService, ChannelDropsAPulseWithinItsDelta) {
    struct Case {
        const char* what;
        Pulse first;
        float gap;
        Pulse second;
        Strings felt;
    };
    // A channel is the pulse together with its key. The first two cases place the default delta
    // between 0.01 s and 0.05 s. In the fifth, the first pulse closes its channel for 0.5 s, so
    // one 0.1 s later is dropped although the default delta alone would have let it through.
    const Case cases[] = {
        {"same channel, 0.01 s later",
         [](VibrationManager& m) { m.HeavyImpact(); },
         0.01f,
         [](VibrationManager& m) { m.HeavyImpact(); },
         {"HeavyImpact"}},
        {"same channel, 0.05 s later",
         [](VibrationManager& m) { m.HeavyImpact(); },
         0.05f,
         [](VibrationManager& m) { m.HeavyImpact(); },
         {"HeavyImpact", "HeavyImpact"}},
        {"other pulse, same key",
         [](VibrationManager& m) { m.SoftImpact(); },
         0.f,
         [](VibrationManager& m) { m.HeavyImpact(); },
         {"SoftImpact", "HeavyImpact"}},
        {"same pulse, other key",
         [](VibrationManager& m) { m.LightImpact(0.03f, "a"); },
         0.f,
         [](VibrationManager& m) { m.LightImpact(0.03f, "b"); },
         {"LightImpact", "LightImpact"}},
        {"longer delta of the first pulse",
         [](VibrationManager& m) { m.HeavyImpact(0.5f); },
         0.1f,
         [](VibrationManager& m) { m.HeavyImpact(); },
         {"HeavyImpact"}},
        {"smart impact shares the channel of its pulse",
         [](VibrationManager& m) { m.HeavyImpact(0.03f, "k"); },
         0.01f,
         [](VibrationManager& m) { m.SmartImpact(engine::HapticPattern::HeavyImpact, 0.03f, "k"); },
         {"HeavyImpact"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene and service for each case, so no channel is still closed from the case
        // before.
        env.FreshScene();
        Build();
        c.first(*vibration);
        Wait(c.gap);
        c.second(*vibration);
        EXPECT_EQ(Felt(), c.felt);
    }
}

TEST_F(HapticsService, DeltaCountsScaledGameTime) {
    Build();
    // At scale 0 the 0.1 s tick adds nothing to the game clock, though 0.05 s is enough to reopen
    // the channel at scale 1.
    env.scene->time().timeScale = 0.f;
    vibration->HeavyImpact();
    Wait(0.1f);
    vibration->HeavyImpact();
    EXPECT_EQ(Felt(), Strings{"HeavyImpact"}) << "a frozen game clock keeps the channel closed";
    env.scene->time().timeScale = 1.f;
    Wait(0.05f);
    vibration->HeavyImpact();
    EXPECT_EQ(Felt(), Strings{"HeavyImpact"});
}

TEST_F(HapticsService, SwitchedOffVibrationSendsNothingAndKeepsChannelsOpen) {
    struct Case {
        const char* what;
        bool product;
        bool player;
    };
    const Case cases[] = {{"product off", false, true}, {"player off", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.FreshScene();
        // Written before Build() so that the store already holds the player's choice when
        // MVDataManager is created.
        env.prefs->SetInt("VIBRATION1", c.player ? 1 : 0);
        Build(c.product);
        vibration->LightImpact();
        vibration->SmartImpact(engine::HapticPattern::Failure);
        EXPECT_TRUE(Felt().empty());

        // Turned back on in the same moment: the dropped pulses did not use up their channel.
        config->Vibration = true;
        // Toggling flips the switch, so it is done only when the player's is off; in the "product
        // off" case it would turn vibration off instead.
        if (!data->GetVibration()) data->ToggleVibration();
        // No tick has passed since the dropped LightImpact, so this one gets through only if that
        // one left the channel open.
        vibration->LightImpact();
        EXPECT_EQ(Felt(), Strings{"LightImpact"});
    }
}

TEST_F(HapticsService, WorksWithoutFrameworkRootAtDefaultSwitches) {
    // No parent and no Build(): root, config and data stay null, and Felt() needs only
    // `vibration`.
    engine::GameObject* o = env.scene->CreateUnderConstruction("Vibration");
    vibration = o->AddComponent<VibrationManager>();
    env.scene->FinishConstruction(o);
    vibration->Success();
    EXPECT_EQ(Felt(), Strings{"Success"});
}

}  // namespace
