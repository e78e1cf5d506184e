/*
 * Events are only appended to _queue when fed; BeginFrame takes the whole queue, shows it to the
 * observer, applies it in order and then copies _fingers to _touches. _fingers is the state that
 * lasts between frames, while _unclaimed holds one frame's changes. Begin picks a finger's claimer
 * once, and Route sends the later changes by that choice.
 */
#include "engine/input/TouchInput.h"

#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/input/TouchClaimers.h"

namespace engine {
namespace {

const char* PhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "down";
        case TouchPhase::Moved:
            return "move";
        case TouchPhase::Ended:
            return "up";
        case TouchPhase::Canceled:
            return "cancel";
    }
    return "?";
}

}  // namespace

TouchInput& TouchInput::Of(Scene& scene) {
    if (auto* input = scene.GetSystem<TouchInput>()) return *input;
    return *scene.AddSystem(std::make_unique<TouchInput>(scene));
}

void TouchInput::Down(int fingerId, float x, float y) {
    Feed(fingerId, TouchPhase::Began, x, y);
}
void TouchInput::Move(int fingerId, float x, float y) {
    Feed(fingerId, TouchPhase::Moved, x, y);
}
void TouchInput::Up(int fingerId, float x, float y) {
    Feed(fingerId, TouchPhase::Ended, x, y);
}

void TouchInput::Cancel(int fingerId) {
    // A cancel keeps the finger where it was last seen; the position is filled in when applied.
    _queue.push_back({fingerId, TouchPhase::Canceled, {0.f, 0.f}});
}

void TouchInput::CancelAll() {
    // The ids are collected first because Cancel appends to _queue, which must not grow while it
    // is being iterated. A finger that is down and also queued to go down again is listed twice.
    std::vector<int> ids;
    for (const Finger& f : _fingers) ids.push_back(f.touch.fingerId);
    // Fingers that are only queued to go down are cancelled after they do.
    for (const Event& e : _queue)
        if (e.phase == TouchPhase::Began) ids.push_back(e.fingerId);
    for (int id : ids) Cancel(id);
}

void TouchInput::Feed(const TouchEvent& event) {
    if (event.phase == TouchPhase::Canceled)
        Cancel(event.fingerId);
    else
        Feed(event.fingerId, event.phase, event.position.x, event.position.y);
}

void TouchInput::Feed(int fingerId, TouchPhase phase, float x, float y) {
    // Checked before queueing, so neither the observer nor Apply meets a NaN or infinite position.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        spdlog::error("touch input: finger {} {} at ({}, {}) is not a finite position; dropped",
                      fingerId, PhaseName(phase), x, y);
        return;
    }
    _queue.push_back({fingerId, phase, {x, y}});
}

void TouchInput::BeginFrame(Scene& scene) {
    // Cleared even when no event is waiting, so a change is listed for one frame only.
    _unclaimed.clear();
    const double now = scene.time().unscaledTime;
    // Claimers may feed new events while handling these; those wait for the next frame.
    std::vector<Event> events;
    events.swap(_queue);
    // The observer sees the events as fed, including those Apply will ignore, such as a lift
    // without a touch-down.
    if (_observer) _observer(scene, events);
    for (const Event& e : events) Apply(e, now);
    _touches.clear();
    for (const Finger& f : _fingers) _touches.push_back(f.touch);
}

// The pointer leads into _fingers and is good only until that vector changes.
TouchInput::Finger* TouchInput::FingerOf(int fingerId) {
    for (Finger& f : _fingers)
        if (f.touch.fingerId == fingerId) return &f;
    return nullptr;
}

void TouchInput::Apply(const Event& event, double now) {
    if (event.phase == TouchPhase::Began) {
        if (FingerOf(event.fingerId)) {
            spdlog::warn(
                "touch input: finger {} went down while already down; the earlier touch "
                "is cancelled",
                event.fingerId);
            // The old touch is closed where it was last seen, not at the new point: finger 3 down
            // at (10, 10) and again at (50, 50) gives a Canceled change at (10, 10), then a Began
            // at (50, 50).
            Apply({event.fingerId, TouchPhase::Canceled, event.position}, now);
        }
        Begin(event, now);
        return;
    }
    Finger* finger = FingerOf(event.fingerId);
    if (!finger) {
        spdlog::warn("touch input: finger {} {} without being down; ignored", event.fingerId,
                     PhaseName(event.phase));
        return;
    }
    Touch& t = finger->touch;
    t.phase = event.phase;
    // Must come before the new position is stored, or delta() would be zero for every move. A
    // cancel leaves the position alone, so its delta is zero.
    t.previousPosition = t.position;
    if (event.phase != TouchPhase::Canceled) t.position = event.position;
    // Copied because the erase below invalidates `finger`. A lifted finger is already out of
    // _fingers when its claimer hears of it.
    const Finger snapshot = *finger;
    if (event.phase == TouchPhase::Ended || event.phase == TouchPhase::Canceled)
        std::erase_if(_fingers,
                      [&](const Finger& f) { return f.touch.fingerId == event.fingerId; });
    Route(snapshot);
}

void TouchInput::Begin(const Event& event, double now) {
    Finger finger;
    finger.touch.fingerId = event.fingerId;
    finger.touch.phase = TouchPhase::Began;
    finger.touch.position = finger.touch.previousPosition = finger.touch.startPosition =
        event.position;
    finger.touch.startTime = now;
    if (auto* list = _scene.GetSystem<TouchClaimers>()) {
        // A copy: a claimer may add or remove claimers while it decides.
        const std::vector<ATouchClaimer*> claimers = list->claimers();
        for (ATouchClaimer* c : claimers) {
            // An earlier claimer in this loop may have removed this one, so its pointer is
            // compared with the live list before it is used.
            if (!list->Contains(c)) continue;
            // The first claimer to return true gets the touch, in list order, and the rest are not
            // asked.
            if (c->ClaimTouch(finger.touch)) {
                finger.claimer = c;
                finger.touch.claimed = true;
                break;
            }
        }
    }
    // The finger is stored only after the claimers have decided, so its entry already carries the
    // claimer Route will need.
    _fingers.push_back(finger);
    if (!finger.touch.claimed) _unclaimed.push_back(finger.touch);
}

void TouchInput::Route(const Finger& finger) {
    if (!finger.touch.claimed) {
        _unclaimed.push_back(finger.touch);
        return;
    }
    // A claimer that has gone away keeps its touches from the gestures all the same: the finger
    // went down on it, and a pan that starts half-way would surprise the player.
    auto* list = _scene.GetSystem<TouchClaimers>();
    if (list && list->Contains(finger.claimer)) finger.claimer->ClaimedTouchChanged(finger.touch);
}

}  // namespace engine
