// Environments: the most recently enabled live one holds the look, a disabled or destroyed one
// hands it back, and values out of range are reported and replaced.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Environment.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

TEST(Environment, TheLatestLiveOneWinsAndHandsBackWhenItGoes) {
    Scene scene;
    EXPECT_EQ(Environment::Current(scene), nullptr);
    GameObject* map = scene.CreateGameObject("Map");
    auto* meadow = map->AddComponent<Environment>();
    EXPECT_EQ(Environment::Current(scene), meadow);

    GameObject* stage = scene.CreateGameObject("Stage");
    auto* night = stage->AddComponent<Environment>();
    EXPECT_EQ(Environment::Current(scene), night) << "the stage shown over the map takes over";
    stage->SetActive(false);
    EXPECT_EQ(Environment::Current(scene), meadow);

    // The map hidden and shown again while the stage is up: shown last, it wins.
    stage->SetActive(true);
    map->SetActive(false);
    map->SetActive(true);
    EXPECT_EQ(Environment::Current(scene), meadow);

    meadow->SetEnabled(false);
    EXPECT_EQ(Environment::Current(scene), night);
    scene.DestroyImmediate(stage);
    EXPECT_EQ(Environment::Current(scene), nullptr);
}

TEST(Environment, ValuesOutOfRangeAreReportedAndReplaced) {
    struct Case {
        float intensity, fogStart, fogEnd;
        float wantIntensity, wantStart, wantEnd;
    };
    const Case cases[] = {{-1.f, 10.f, 50.f, 0.f, 10.f, 50.f},
                          {1.f, 60.f, 50.f, 1.f, 45.f, 140.f},
                          {1.f, -5.f, 50.f, 1.f, 45.f, 140.f}};
    for (const Case& c : cases) {
        test_support::LogCapture log;
        Scene scene;
        GameObject* o = scene.CreateUnderConstruction("Odd");
        auto* env = o->AddComponent<Environment>();
        env->lightIntensity = c.intensity;
        env->fogStart = c.fogStart;
        env->fogEnd = c.fogEnd;
        scene.FinishConstruction(o);
        EXPECT_EQ(log.Count(spdlog::level::err, "Odd: Environment"), 1);
        EXPECT_EQ(env->lightIntensity, c.wantIntensity);
        EXPECT_EQ(env->fogStart, c.wantStart);
        EXPECT_EQ(env->fogEnd, c.wantEnd);
    }
}

}  // namespace
