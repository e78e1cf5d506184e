// Particle systems: emission (rate, bursts, loops), the playback clock with and without a
// renderer watching, Play/Stop/Clear with children, and one-shots that remove themselves.
#include <gtest/gtest.h>

#include "tests/support/ScratchDir.h"

#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/fx/FxComponents.h"
#include "engine/fx/LaserBeam.h"
#include "engine/fx/ParticleSystem.h"

using namespace engine;

namespace {

class Particles : public ::testing::Test {
protected:
    // A system configured before it wakes, as content would configure it.
    ParticleSystem* Make(const std::function<void(ParticleSystem&)>& setup,
                         Transform* parent = nullptr, const char* name = "fx") {
        GameObject* o = scene.CreateGameObject(name, parent);
        // Switched off before the component is added, so the system does not wake with default
        // values. SetActive(true) below wakes it once setup has filled in the fields, which
        // matters for playOnAwake and for bursts at time 0.
        o->SetActive(false);
        auto* p = o->AddComponent<ParticleSystem>();
        setup(*p);
        o->SetActive(true);
        return p;
    }
    // Frames of 0.1 s; `watched` systems are drawn before each.
    void Run(int frames, std::vector<ParticleSystem*> watched = {}) {
        for (int i = 0; i < frames; ++i) {
            // A system left out of the list still has its clock advanced by Tick, but holds no
            // particles. Tests that count particles must therefore pass it here; tests of the
            // clock alone need not.
            for (ParticleSystem* p : watched) p->SetVisible(true);
            scene.Tick(0.1f);
        }
    }

    Scene scene;
};

TEST_F(Particles, AVisibleSystemEmitsAtItsRateAlongItsForwardAxis) {
    auto* p = Make([](ParticleSystem& s) {
        s.emissionRate = 10;
        s.startLifetime = 5;
        s.startSpeed = 2;
        s.shapeAngle = 0;
        s.startColor = Color::Green();
    });
    p->transform()->SetEulerAngles({0, 90, 0});  // forward is +X
    Run(10, {p});
    // Ten frames of 0.1 s at 10 particles per second. The lifetime of 5 s outlasts the run, so
    // none has died.
    EXPECT_EQ(p->particleCount(), 10);
    for (const Particle& q : p->particles()) {
        // With a shape angle of 0 there is no spread: each particle has moved at speed 2 along +X
        // since its birth, and z stays 0.
        EXPECT_NEAR(q.position.x, 2 * q.age, 1e-3);
        EXPECT_NEAR(q.position.z, 0, 1e-3);
        EXPECT_EQ(q.color, Color::Green());
    }
}

TEST_F(Particles, BurstsFireAtTheirTimeInEveryCycle) {
    auto* p = Make([](ParticleSystem& s) {
        // With no steady rate the bursts are the only source, and the 10 s lifetime keeps every
        // particle alive, so the counts simply add up.
        s.emissionRate = 0;
        s.duration = 1;
        s.startLifetime = 10;
        s.bursts = {{0.5f, 20}, {0.f, 30}};  // out of order on purpose
    });
    Run(1, {p});
    EXPECT_EQ(p->particleCount(), 30);
    Run(4, {p});  // 0.5 s
    EXPECT_EQ(p->particleCount(), 50);
    Run(6, {p});  // 1.1 s: the second cycle began
    // 30 at 0 s, 20 at 0.5 s and 30 again when the second cycle starts at 1 s. The next burst of
    // 20 is not due before 1.5 s.
    EXPECT_EQ(p->particleCount(), 80);
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
    auto* p = Make([](ParticleSystem& s) {
        s.emissionRate = 0;
        // Lies between the ages 0.4 and 0.5 that the particles have after the fifth and sixth
        // frame, so rounding of the frame times cannot decide the result.
        s.startLifetime = 0.45f;
        s.bursts = {{0.f, 5}};
    });
    Run(5, {p});  // born in the first frame, 0.4 s old now
    EXPECT_EQ(p->particleCount(), 5);
    Run(1, {p});
    EXPECT_EQ(p->particleCount(), 0);
}

// The clock must read the same whether or not a renderer watches the system.
class OneShotClock : public Particles, public ::testing::WithParamInterface<bool> {};

TEST_P(OneShotClock, EmitsForItsDurationThenPlaysUntilItsLastParticleDies) {
    const bool visible = GetParam();
    auto* p = Make([](ParticleSystem& s) {
        s.loop = false;
        s.duration = 1;
        s.startLifetime = 0.5f;
        s.emissionRate = 20;
    });
    std::vector<ParticleSystem*> watched;
    if (visible) watched.push_back(p);

    Run(5, watched);
    EXPECT_TRUE(p->isEmitting());
    EXPECT_TRUE(p->isPlaying());
    // Only a watched system simulates particles. The other checks expect the same answer for both.
    EXPECT_EQ(p->particleCount() > 0, visible);
    Run(6, watched);  // 1.1 s
    EXPECT_FALSE(p->isEmitting());
    // Emission ended at 1 s, and a particle born just before that lives until about 1.5 s. The
    // unseen system has no particles but must report the same, so playing cannot depend on the
    // particle count.
    EXPECT_TRUE(p->isPlaying()) << "particles of the last moments still live";
    Run(6, watched);  // 1.7 s
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->isStopped());
    EXPECT_EQ(p->particleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(SeenAndUnseen, OneShotClock, ::testing::Bool());

TEST_F(Particles, ALoopingSystemKeepsEmittingAcrossCycles) {
    auto* p = Make([](ParticleSystem& s) {
        s.duration = 0.5f;
        s.startLifetime = 0.2f;
    });
    Run(23);
    EXPECT_TRUE(p->isEmitting());
    // 2.3 s are four full cycles of 0.5 s and 0.3 s of the fifth: the playback time is the
    // position within the cycle, not the total.
    EXPECT_NEAR(p->playbackTime(), 0.3, 1e-3);
}

TEST_F(Particles, StopWithChildrenStopsTheWholeEffectAndWithoutOnlyItself) {
    for (bool withChildren : {true, false}) {
        SCOPED_TRACE(withChildren ? "with children" : "alone");
        auto setup = [](ParticleSystem& s) { s.startLifetime = 0.3f; };
        ParticleSystem* root = Make(setup, nullptr, "effect");
        ParticleSystem* child = Make(setup, root->transform(), "sparks");
        ParticleSystem* grandchild = Make(setup, child->transform(), "smoke");
        Run(2);
        root->Stop(withChildren);
        EXPECT_FALSE(root->isEmitting());
        EXPECT_EQ(child->isEmitting(), !withChildren);
        EXPECT_EQ(grandchild->isEmitting(), !withChildren);
        // None of these systems is ever drawn, so this rests on the 0.3 s lifetime counted from
        // the stop, not on live particles.
        EXPECT_TRUE(root->isPlaying()) << "its particles play out";
        Run(3);
        EXPECT_FALSE(root->isPlaying());
        // Three more frames use up the 0.3 s lifetime. The children that were not told to stop are
        // loops and go on.
        EXPECT_EQ(grandchild->isPlaying(), !withChildren);
        // Removes this round's effect before the next round builds its own.
        scene.DestroyImmediate(root->gameObject());
    }
}

TEST_F(Particles, StopAndClearEndsPlayingAtOnce) {
    auto* p = Make([](ParticleSystem& s) { s.startLifetime = 3; });
    Run(2, {p});
    // The second argument clears as well. A stop without it would leave the system playing for up
    // to the 3 s lifetime.
    p->Stop(true, true);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(Particles, ClearRemovesParticlesButEmissionGoesOn) {
    auto* p = Make([](ParticleSystem& s) { s.startLifetime = 3; });
    Run(3, {p});
    // Fatal on purpose: with no particles to begin with, the count of 0 after Clear would prove
    // nothing.
    ASSERT_GT(p->particleCount(), 0);
    p->Clear();
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isEmitting());
}

TEST_F(Particles, PlayRestartsAStoppedSystemButNotARunningOne) {
    auto* p = Make([](ParticleSystem& s) {
        s.playOnAwake = false;
        s.startLifetime = 0.2f;
    });
    Run(2);
    EXPECT_FALSE(p->isPlaying()) << "playOnAwake off";
    p->Play();
    Run(3);
    EXPECT_TRUE(p->isEmitting());
    p->Play();
    Run(1);
    // Three frames before the second Play and one after it make 0.4 s; a restart would read 0.1.
    EXPECT_NEAR(p->playbackTime(), 0.4, 1e-3) << "a second Play does not restart";
    p->Stop();
    // Longer than the 0.2 s lifetime, so the system has fully finished before it is played again
    // and its clock starts from 0.
    Run(5);
    p->Play();
    Run(1);
    EXPECT_TRUE(p->isEmitting());
    EXPECT_NEAR(p->playbackTime(), 0.1, 1e-3);
}

// A row gives the settings and what is left afterwards. active is looked at only when the object
// survives, so it has no effect in a row with destroyed set.
struct StopActionCase {
    const char* name;
    ParticleStopAction action;
    bool loop;
    bool destroyed;
    bool active;
};

class ParticleStopActions : public Particles,
                            public ::testing::WithParamInterface<StopActionCase> {};

TEST_P(ParticleStopActions, AFinishedSystemDoesWhatItsStopActionSays) {
    const StopActionCase& c = GetParam();
    auto* p = Make([&c](ParticleSystem& s) {
        s.loop = c.loop;
        s.duration = 0.5f;
        s.startLifetime = 0.2f;
        s.stopAction = c.action;
    });
    // The Ref turns false when the object is destroyed, while p would then dangle. After the run
    // the test goes through the Ref alone.
    const Ref<GameObject> object(p->gameObject());
    Run(6);  // 0.6 s: emission over, particles alive until 0.7
    ASSERT_TRUE(object) << "not before its particles die";
    // Reaches 0.8 s, past the 0.7 s at which the last particles die and the stop action is due.
    Run(2);
    EXPECT_EQ(!object, c.destroyed);
    if (object) {
        EXPECT_EQ(object->activeSelf(), c.active);
    }
}

// The last row has the Destroy action too, but a loop never ends its emission by itself, so the
// action is not reached.
INSTANTIATE_TEST_SUITE_P(
    Actions, ParticleStopActions,
    ::testing::Values(
        StopActionCase{"OneShotDestroy", ParticleStopAction::Destroy, false, true, false},
        StopActionCase{"OneShotDisable", ParticleStopAction::Disable, false, false, false},
        StopActionCase{"OneShotNone", ParticleStopAction::None, false, false, true},
        StopActionCase{"LoopNeverFinishes", ParticleStopAction::Destroy, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Particles, AStoppedLoopWithDestroyRemovesItselfOnceItsParticlesDie) {
    auto* p = Make([](ParticleSystem& s) {
        s.startLifetime = 0.25f;
        s.stopAction = ParticleStopAction::Destroy;
    });
    const Ref<GameObject> object(p->gameObject());
    Run(3);
    // Stopped at 0.3 s with a lifetime of 0.25 s, so the end comes at 0.55 s: the object is still
    // there at 0.5 s and gone at 0.6 s.
    p->Stop();
    Run(2);
    EXPECT_TRUE(object);
    Run(1);
    EXPECT_FALSE(object);
}

TEST_F(Particles, ATimeScaleOfZeroFreezesTheClock) {
    auto* p = Make([](ParticleSystem& s) {
        s.loop = false;
        s.duration = 0.3f;
        s.startLifetime = 0.1f;
        s.stopAction = ParticleStopAction::Destroy;
    });
    const Ref<GameObject> object(p->gameObject());
    Run(1);
    scene.time().timeScale = 0;
    // Two seconds of frames, against the 0.4 s this one-shot needs to finish and destroy itself.
    // It survives only because its clock follows scaled time.
    Run(20);
    EXPECT_TRUE(object);
    EXPECT_TRUE(p->isEmitting());
    EXPECT_NEAR(p->playbackTime(), 0.1, 1e-3);
}

TEST_F(Particles, EffectTemplatesLoadTheirFields) {
    // Has to come before Instantiate, which needs the component types named in the template.
    RegisterFxComponents();
    test_support::ScratchDir dir("fx");
    std::filesystem::create_directories(dir / "Resources/Fx");
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the database reads it.
    std::ofstream(dir / "Resources/Fx/Puff.json") << R"({"name": "Puff", "components": [
        {"type": "ParticleSystem", "loop": false, "duration": 0.2, "startLifetime": 0.1,
         "emissionRate": 0, "bursts": [{"time": 0, "count": 12}], "stopAction": "Destroy",
         "startColor": "#ff000080"},
        {"type": "LaserBeam", "beamColor": [0, 0, 1], "length": 4, "width": 0.2}]})";
    AssetDatabase assets(dir.path());
    // The name is the path under Resources without its extension. No scene is passed, yet the test
    // relies on the object landing in the fixture's scene, since that is the one ticked below.
    GameObject* puff = Instantiate(assets.LoadTemplate("Fx/Puff"), nullptr);
    auto* p = puff->GetComponent<ParticleSystem>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->stopAction, ParticleStopAction::Destroy);
    // The last two hex digits of the color are the alpha: 80 is 128 of 255, about 0.5.
    EXPECT_NEAR(p->startColor.a, 128.f / 255, 1e-6);
    // Without this the burst would leave no particles to count. The short tick after it stays well
    // inside the 0.1 s lifetime.
    p->SetVisible(true);
    scene.Tick(0.05f);
    EXPECT_EQ(p->particleCount(), 12);

    auto* beam = puff->GetComponent<LaserBeam>();
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->beamColor, Color(0, 0, 1));
    EXPECT_NEAR(glm::distance(beam->startPoint(), beam->endPoint()), 4, 1e-4);

    const Ref<GameObject> ref(puff);
    // Brings the clock to 0.35 s, past the 0.2 s duration plus 0.1 s lifetime. The beam goes with
    // the object, so neither p nor beam may be used from here on.
    Run(3);
    EXPECT_FALSE(ref) << "the one-shot removed itself";
}

}  // namespace
