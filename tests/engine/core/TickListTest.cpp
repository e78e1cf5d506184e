// Which components a frame walks: hooks that turn out to be the empty defaults are not called
// again, components that wait to start are looked at only when something may have switched them
// on, and neither saving changes who runs or in what order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"

using namespace engine;

namespace {

std::vector<std::string> journal;

std::string UpdateOf(const std::string& label);

// A component with no per-frame hook of its own (most components: colliders, renderers, data).
class Quiet : public Component {};

class Ticker : public Component {
public:
    std::string label;
    void Start() override { journal.push_back(label + ".Start"); }
    void Update() override { journal.push_back(UpdateOf(label)); }
};

// Its Start adds a ticker to its own object.
class Spawner : public Component {
public:
    void Start() override {
        journal.push_back("spawner.Start");
        gameObject()->AddComponent<Ticker>()->label = "spawned";
    }
};

Ticker* AddTicker(GameObject* o, const std::string& label) {
    auto* t = o->AddComponent<Ticker>();
    t->label = label;
    return t;
}

std::string UpdateOf(const std::string& label) {
    std::string line = label;
    line.append(".Update");
    return line;
}

std::vector<std::string> Frame(Scene& scene) {
    journal.clear();
    scene.Tick(1.f / 60);
    return journal;
}

class TickLists : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    Scene scene;
};

TEST_F(TickLists, HooklessComponentsLeaveTheUpdateListAndTheRestKeepTheirOrder) {
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        GameObject* o = scene.CreateGameObject("o");
        o->AddComponent<Quiet>();
        if (i % 10 == 0) {
            AddTicker(o, std::to_string(i));
            expected.push_back(UpdateOf(std::to_string(i)));
        }
    }
    EXPECT_EQ(scene.updateListLength(), 330u) << "every awake component is listed until it has run";
    Frame(scene);
    EXPECT_EQ(scene.updateListLength(), 30u);
    // Two more frames: the emptied list has been packed by then; the order is the awake order.
    EXPECT_EQ(Frame(scene), expected);
    EXPECT_EQ(Frame(scene), expected);
}

TEST_F(TickLists, AComponentDestroyedAfterTheListIsPackedIsNotCalledAgain) {
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 200; ++i) {
        GameObject* o = scene.CreateGameObject("o");
        o->AddComponent<Quiet>();
        o->AddComponent<Quiet>();
        if (i % 20 == 0) tickers.push_back(AddTicker(o, std::to_string(i)));
    }
    Frame(scene);
    Frame(scene);  // packed at the end of the first frame
    scene.DestroyImmediate(tickers[3]->gameObject());
    scene.DestroyImmediate(tickers[7]);
    const std::vector<std::string> expected = {"0.Update",   "20.Update",  "40.Update",
                                               "80.Update",  "100.Update", "120.Update",
                                               "160.Update", "180.Update"};
    EXPECT_EQ(Frame(scene), expected);
    EXPECT_EQ(scene.updateListLength(), 8u);
}

// How a waiting component gets switched on.
enum class SwitchOn { ActivateObject, ActivateParent, EnableComponent };

class WaitingToStart : public ::testing::TestWithParam<SwitchOn> {
protected:
    void SetUp() override { journal.clear(); }
    Scene scene;
};

TEST_P(WaitingToStart, IsLookedAtOnlyOnceSomethingIsSwitchedOnAndThenStartsBeforeItsUpdate) {
    GameObject* parent = scene.CreateGameObject("parent");
    GameObject* o = scene.CreateGameObject("o", parent->transform());
    AddTicker(scene.CreateGameObject("always"), "always");
    Ticker* waiting = AddTicker(o, "waiting");
    switch (GetParam()) {
        case SwitchOn::ActivateObject:
            o->SetActive(false);
            break;
        case SwitchOn::ActivateParent:
            parent->SetActive(false);
            break;
        case SwitchOn::EnableComponent:
            waiting->SetEnabled(false);
            break;
    }
    EXPECT_EQ(Frame(scene), (std::vector<std::string>{"always.Start", "always.Update"}));
    const uint64_t scans = scene.startScans();
    EXPECT_EQ(scene.waitingToStart(), 1u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Frame(scene), (std::vector<std::string>{"always.Update"}));
    EXPECT_EQ(scene.startScans(), scans) << "nothing was switched on: no look at the waiting";

    switch (GetParam()) {
        case SwitchOn::ActivateObject:
            o->SetActive(true);
            break;
        case SwitchOn::ActivateParent:
            parent->SetActive(true);
            break;
        case SwitchOn::EnableComponent:
            waiting->SetEnabled(true);
            break;
    }
    EXPECT_EQ(Frame(scene),
              (std::vector<std::string>{"waiting.Start", "always.Update", "waiting.Update"}));
    EXPECT_EQ(scene.waitingToStart(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, WaitingToStart,
                         ::testing::Values(SwitchOn::ActivateObject, SwitchOn::ActivateParent,
                                           SwitchOn::EnableComponent));

TEST_F(TickLists, AComponentAddedByAStartStartsInTheSameFrameBeforeAnyUpdate) {
    scene.CreateGameObject("s")->AddComponent<Spawner>();
    AddTicker(scene.CreateGameObject("t"), "t");
    EXPECT_EQ(Frame(scene), (std::vector<std::string>{"spawner.Start", "t.Start", "spawned.Start",
                                                      "t.Update", "spawned.Update"}));
    EXPECT_EQ(Frame(scene), (std::vector<std::string>{"t.Update", "spawned.Update"}));
}

}  // namespace
