// Animator: plays an AnimatorController (see AnimatorController.h for the asset format) on its
// object. It owns the playing state: parameter values, the current state and its clip time, a
// cross-fade in progress, and the animation events due. There is no pose here; a renderer reads
// the current state and normalised time.
//
// Each Update advances by deltaTime (scaled) x `speed` x the state's speed, so a paused game or
// speed 0 freezes everything: no time, no transitions, no events. Within one frame:
//   - transitions that need no exit time are checked first, any-state ones before the state's
//     own, in order; the first whose conditions all hold is taken and consumes its triggers;
//   - then the clip advances; if it crosses the exit time of one of its exit-time transitions
//     whose conditions hold, it stops there, takes it, and the rest of the frame plays the
//     next state (so a clip ending mid-frame never plays into a new loop first);
//   - during a cross-fade both states advance and fire events, and no transition is checked.
// An animation event fires in the frame in which the clip time passes it (a looping clip passes
// it again on every loop; an event at time 0 fires on entering the state), once per passing.
// Events run after the frame's state changes, calling the operation on the first component of
// the object that has one of that name, or else of its nearest parent that has one (a figure
// animated on a child object reaches its character); an event that destroys, disables or
// rebinds the animator ends the frame's remaining events.
//
// A trigger stays set until a transition consumes it or ResetTrigger. Disabling the animator
// keeps its state; Rebind returns to the default state and the parameter defaults.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class Animator final : public Component {
public:
    std::string controller;  // asset path of the controller ("Anim/Monster"); empty: none
    float speed = 1.f;       // multiplies playback; 0 (or less) freezes it

    void Fields(FieldVisitor& v) override;
    // The controller asset must load: a broken one is reported by the content check.
    void CheckContent(std::vector<std::string>& errors) const override;

    // Reads the controller; throws ContentError when it is missing or broken.
    void Awake() override;
    void Update() override;

    // Plays a controller built in code (or shared from elsewhere) from its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* runtimeController() const { return _controller.get(); }

    // Parameters. A name the controller lacks, or a parameter of another type, is logged (once
    // per name) and ignored; getters then answer false / 0.
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;  // bools, and triggers: whether set
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Back to the default state at time 0, parameters at their defaults, triggers cleared.
    void Rebind();
    // Jumps to a state at time 0, cancelling any cross-fade; an unknown name is logged.
    void Play(std::string_view state);

    // The state playing (the source of a cross-fade); empty without a controller.
    std::string_view currentStateName() const;
    // Clip time of the current state over its duration: 0 on entry, 1 at the clip's end; past
    // 1 a looping state counts its loops in the whole part, a finished one-shot keeps growing.
    float normalizedTime() const;
    bool IsInState(std::string_view name) const;
    bool IsInTransition() const { return _blending; }
    // Target of the cross-fade in progress; empty when none.
    std::string_view nextStateName() const;

private:
    struct Playback {
        int state = -1;
        double time = 0;    // seconds of clip played since entering (not wrapped)
        bool fresh = true;  // not yet advanced: events at time 0 are still due
    };
    struct DueEvent {
        const AnimatorState* state;
        const AnimationEvent* event;
    };
    static constexpr int MAX_HOPS = 8;    // transitions per frame: content may form a cycle
    static constexpr int MAX_LOOPS = 64;  // loops of one clip whose events fire in one frame

    void Advance(double seconds);
    // Takes the first transition that may leave the current state now; false when none.
    bool TryTransitions();
    // The exit-time transition whose exit point the current clip reaches first within `step`
    // clip seconds, and that point; nullptr when none.
    const AnimatorTransition* ExitCrossing(double step, double& crossing) const;
    bool MayLeave(const AnimatorTransition& t) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Take(const AnimatorTransition& t);
    // Moves a clip to clip time `end`, queueing the events it passes.
    void PlayTo(Playback& p, double end);
    void FireEvents();
    void Dispatch(const AnimatorState& state, const AnimationEvent& event);
    // Index of a parameter of `type` (bools also accept triggers when `orTrigger`), else -1.
    int Parameter(std::string_view name, AnimatorParameterType type, bool orTrigger = false) const;
    void Warn(std::string_view name, const std::string& message) const;

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<AnimatorValue> _values;
    Playback _current;
    Playback _next;
    bool _blending = false;
    double _blendElapsed = 0;
    double _blendDuration = 0;
    std::vector<DueEvent> _due;
    // Who answered each event, as of hierarchy version `_receiversVersion`: the search up the
    // parents lists every component's operations, and events fire many times a second.
    struct Receiver {
        const AnimationEvent* event;
        Ref<Component> component;
        bool answered;  // false: nobody has the operation
    };
    std::vector<Receiver> _receivers;
    uint64_t _receiversVersion = ~uint64_t(0);
    uint64_t _generation = 0;  // changes with every Rebind / Play / new controller
    mutable std::set<std::string, std::less<>> _warned;
};

}  // namespace engine
