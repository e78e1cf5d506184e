// What the tests of the shipped animator controllers share: a bare object in a live scene whose
// Animator plays a controller read from the shipped content, played frame by frame, and a
// recorder on that object that stands in for the character the animation events are meant for,
// noting each event and when it came.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "engine/core/Scene.h"

namespace anim_test {

constexpr float FRAME = 1.f / 60.f;

// The shipped controller Resources/Anim/<name>.controller.json, read from the source content.
inline std::shared_ptr<const engine::AnimatorController> ShippedController(
    const std::string& name) {
    const std::string file = "Resources/Anim/" + name + ".controller.json";
    std::ifstream in(std::string(CUBETAMER_ASSETS) + "/" + file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return engine::AnimatorController::Parse(text, file);
}

// Where a character may stand when a cue comes: led there by a trigger first ("" stays in Idle),
// then played there for `after` seconds.
struct CueCase {
    std::string before;
    float after;
};

// Answers the animation events named in `operations`, noting the clock at each call.
class EventRecorder : public engine::Component {
public:
    explicit EventRecorder(std::vector<std::string> operations)
        : _operations(std::move(operations)) {}

    std::vector<std::pair<std::string, float>> calls;  // operation, seconds since Reset
    float clock = 0.f;

    void Reset() {
        calls.clear();
        clock = 0.f;
    }
    void Operations(engine::OperationList& ops) override {
        for (const std::string& name : _operations)
            ops.Add(name, [this, name] { calls.emplace_back(name, clock); });
    }

private:
    std::vector<std::string> _operations;
};

// An object named `objectName` whose Animator plays the shipped controller `controller`, with a
// recorder of the events in `events`.
class ShippedAnimation : public ::testing::Test {
protected:
    ShippedAnimation(std::string controller, const std::string& objectName,
                     std::vector<std::string> events = {})
        : object(scene.CreateGameObject(objectName)),
          recorder(object->AddComponent<EventRecorder>(std::move(events))),
          _controller(std::move(controller)) {}

    void SetUp() override {
        animator = object->AddComponent<engine::Animator>();
        ASSERT_NO_THROW(animator->SetController(ShippedController(_controller)));
    }
    // Leads the animator to where `c` says the cue finds it.
    void Reach(const CueCase& c) {
        if (!c.before.empty()) animator->SetTrigger(c.before);
        Run(c.after);
    }
    // Plays `seconds` in whole frames, the recorder's clock with them.
    void Run(float seconds) {
        for (float t = 0.f; t < seconds - 1e-4f; t += FRAME) {
            scene.Tick(FRAME);
            recorder->clock += FRAME;
        }
    }

    engine::Scene scene;
    engine::GameObject* object;
    EventRecorder* recorder;
    engine::Animator* animator = nullptr;

private:
    std::string _controller;
};

}  // namespace anim_test
