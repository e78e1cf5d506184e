// TouchInput: the scene's fingers. Whatever produces touches (the window, the script runner, a
// test) feeds finger events in screen pixels (x right, y up, origin bottom-left); they are queued
// and applied in order at the start of the next frame (BeginFrame), so every reader of a frame
// sees the same touches and all callbacks run on the main thread inside the frame.
//
// On each touch-down the scene's claimers (TouchClaimers) are asked first; a claimed touch goes
// to its claimer only. The changes no claimer kept are listed for the frame (unclaimedChanges),
// which is what the gesture system reads.
//
// A frame observer (SetFrameObserver) is shown, at the start of every frame, the events about to
// be applied: what a recording keeps so that the run can be fed the same fingers again.
//
// Bad events (a finger that goes down twice, moves or lifts without being down, a non-finite
// coordinate) are logged and dropped or repaired, never fatal.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/ATouchClaimer.h"
#include "engine/input/Touch.h"

namespace engine {

// One finger event as fed (a cancel's position is unused).
struct TouchEvent {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.f};
};

class TouchInput final : public SceneSystem {
public:
    // The scene whose frame is beginning (its clock already moved) and the events of this frame.
    using FrameObserver = std::function<void(const Scene&, const std::vector<TouchEvent>&)>;

    explicit TouchInput(Scene& scene) : _scene(scene) {}

    // The touch input of `scene`, created on first use.
    static TouchInput& Of(Scene& scene);

    // Queued until the next frame. Coordinates in screen pixels.
    void Down(int fingerId, float x, float y);
    void Move(int fingerId, float x, float y);
    void Up(int fingerId, float x, float y);
    // The platform took the finger away (a call, focus lost): no click, gestures end.
    void Cancel(int fingerId);
    void CancelAll();
    // Any of the above, as a value.
    void Feed(const TouchEvent& event);

    // Called at the start of every frame, before its events are applied; empty to stop.
    void SetFrameObserver(FrameObserver observer) { _observer = std::move(observer); }

    // Fingers down after this frame's events, each with its last change. Valid until the next
    // frame begins.
    const std::vector<Touch>& touches() const { return _touches; }
    // This frame's changes that no claimer kept, in the order they happened.
    const std::vector<Touch>& unclaimedChanges() const { return _unclaimed; }
    // Events fed and not yet applied.
    int pendingCount() const { return static_cast<int>(_queue.size()); }

    void BeginFrame(Scene& scene) override;

private:
    using Event = TouchEvent;
    struct Finger {
        Touch touch;
        ATouchClaimer* claimer = nullptr;
    };

    void Feed(int fingerId, TouchPhase phase, float x, float y);
    void Apply(const Event& event, double now);
    void Begin(const Event& event, double now);
    // Sends a change of an existing finger to its claimer or to the unclaimed list.
    void Route(const Finger& finger);
    Finger* FingerOf(int fingerId);

    Scene& _scene;
    std::vector<Event> _queue;
    std::vector<Finger> _fingers;
    std::vector<Touch> _touches;
    std::vector<Touch> _unclaimed;
    FrameObserver _observer;
};

}  // namespace engine
