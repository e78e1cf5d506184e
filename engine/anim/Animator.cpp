/*
 * Runs a controller's state machine on a game object and calls component operations for the
 * animation events it passes. Each update first moves time through states and transitions in
 * Advance, where PlayTo merely queues events in _due; FireEvents calls them afterwards, so a
 * handler cannot disturb playback halfway through a step. The setters write _values, which runs
 * parallel to the controller's parameters and decides through ConditionsHold which transitions are
 * open. Whatever restarts or drops playback raises _generation, which tells FireEvents to abandon
 * the rest of its batch.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

void Animator::Fields(FieldVisitor& v) {
    v("controller", controller, AssetFile(CONTROLLER_FILES));
    v("speed", speed);
}

// Tries a real load and drops the result. A ContentError becomes an entry in errors instead of
// leaving this method; an empty controller field is valid.
void Animator::CheckContent(std::vector<std::string>& errors) const {
    if (controller.empty()) return;
    try {
        AnimatorController::Load(controller);
    } catch (const ContentError& e) {
        // The controller's own file is at fault; say too which field names it.
        std::string message = e.what();
        if (const AssetDatabase* db = AssetDatabase::Current()) {
            const auto [file, pointer] = db->WhereIs(this);
            if (!file.empty()) message += " (named by " + file + ": " + pointer + "/controller)";
        }
        errors.push_back(message);
    }
}

void Animator::Awake() {
    // Without a named controller the animator stays idle until SetController gives it one.
    if (controller.empty()) return;
    SetController(AnimatorController::Load(controller));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    _controller = std::move(c);
    _receivers.clear();  // they name the old controller's events
    _warned.clear();
    if (_controller) {
        Rebind();
        return;
    }
    // With no controller nothing may index into states or parameters any more, so playback and
    // values are emptied by hand; Rebind does the equivalent for a new controller.
    _values.clear();
    _current = {};
    _blending = false;
    _due.clear();
    ++_generation;
}

void Animator::Update() {
    if (!_controller) return;
    const double step = double(time().deltaTime) * double(speed);
    // Written this way round to turn away NaN as well as zero and negative steps. While time
    // stands still no transition is taken, so a trigger stays set until time moves again.
    if (!(step > 0)) return;
    Advance(step);
    FireEvents();
}

// Spends the step piece by piece, cutting it where a transition leaves a state. With speed 1, a
// step of 0.3 from time 0.8 and an exit at 0.9 plays 0.1 in the old state and, if the transition
// is instant, 0.2 in the new one.
void Animator::Advance(double seconds) {
    const auto& states = _controller->states;
    double remaining = seconds;
    int hops = 0;
    while (true) {
        // During a blend both states advance and queue their events, and no transition is
        // considered. The blend takes the whole remaining step even if it needs less, so
        // transitions of the new state wait for the next update.
        if (_blending) {
            PlayTo(_current, _current.time + remaining * states[_current.state].speed);
            PlayTo(_next, _next.time + remaining * states[_next.state].speed);
            _blendElapsed += remaining;
            if (_blendElapsed >= _blendDuration) {
                _current = _next;
                _blending = false;
            }
            return;
        }
        // The cap on hops stops instant transitions that lead to one another from looping forever;
        // once it is reached, the rest of the step plays in the current state.
        if (hops < MAX_HOPS && TryTransitions()) {
            ++hops;
            continue;
        }
        const float stateSpeed = states[_current.state].speed;
        const double step = remaining * stateSpeed;
        double crossing = 0;
        // Requiring a positive step also keeps a state speed of zero away from the division below.
        const AnimatorTransition* exit =
            hops < MAX_HOPS && step > 0 ? ExitCrossing(step, crossing) : nullptr;
        if (!exit) {
            PlayTo(_current, _current.time + step);
            return;
        }
        // The crossing is in state time and remaining is in animator time, hence the division: at
        // speed 2, going from 0.5 to 0.9 uses up 0.2. The max absorbs rounding below zero.
        remaining = std::max(0.0, remaining - (crossing - _current.time) / stateSpeed);
        // Must come before Take, so that events up to the exit time are queued for the state being
        // left.
        PlayTo(_current, crossing);
        Take(*exit);
        ++hops;
    }
}

bool Animator::MayLeave(const AnimatorTransition& t) const {
    if (!t.hasExitTime) return true;
    // A one-shot clip stays at its end, so its exit time stays reached; a looping clip only
    // passes it (ExitCrossing).
    const AnimatorState& s = _controller->states[_current.state];
    // An exit time is a fraction of the duration: 0.8 of a 2 second clip is reached at 1.6.
    return !s.loop && _current.time >= double(t.exitTime) * s.duration;
}

// Transitions from any state come before the state's own, and within a list the first open one
// wins.
bool Animator::TryTransitions() {
    for (const AnimatorTransition& t : _controller->anyStateTransitions) {
        // Without this test a condition that stays true would restart the state over and over.
        if (t.target == _current.state && !t.canTransitionToSelf) continue;
        if (MayLeave(t) && ConditionsHold(t)) {
            Take(t);
            return true;
        }
    }
    for (const AnimatorTransition& t : _controller->states[_current.state].transitions) {
        if (MayLeave(t) && ConditionsHold(t)) {
            Take(t);
            return true;
        }
    }
    return false;
}

// Finds the earliest exit time after the current time and no later than the end of the step, among
// transitions whose conditions hold. Returns null, with crossing unset, if there is none.
const AnimatorTransition* Animator::ExitCrossing(double step, double& crossing) const {
    const AnimatorState& s = _controller->states[_current.state];
    const double from = _current.time, to = from + step;
    const AnimatorTransition* best = nullptr;
    auto consider = [&](const AnimatorTransition& t) {
        if (!t.hasExitTime || !ConditionsHold(t)) return;
        const double exit = double(t.exitTime) * s.duration;
        double at = exit;
        // Moves the exit to the first loop in which it is still ahead. With a duration of 2 and an
        // exit at 1, time 3.5 gives 1 + 2 * 2 = 5; exactly at 1 it gives 3, so one exit is not
        // crossed twice.
        if (s.loop && from >= exit)
            at = exit + (std::floor((from - exit) / s.duration) + 1) * s.duration;
        if (at <= from || at > to) return;
        // On a tie the one considered first stays, so any-state transitions keep their precedence.
        if (!best || at < crossing) {
            best = &t;
            crossing = at;
        }
    };
    for (const AnimatorTransition& t : _controller->anyStateTransitions)
        if (t.target != _current.state || t.canTransitionToSelf) consider(t);
    for (const AnimatorTransition& t : s.transitions) consider(t);
    return best;
}

// All conditions must hold; an empty list holds, which leaves the exit time as the sole test.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const AnimatorValue& v = _values[c.parameter];
        const bool isFloat =
            _controller->parameters[c.parameter].type == AnimatorParameterType::Float;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::Set:
                holds = v.i != 0;
                break;
            case AnimatorConditionMode::Equals:
                holds = v.i == c.threshold.i;
                break;
            case AnimatorConditionMode::NotEquals:
                holds = v.i != c.threshold.i;
                break;
            case AnimatorConditionMode::Greater:
                holds = isFloat ? v.f > c.threshold.f : v.i > c.threshold.i;
                break;
            case AnimatorConditionMode::Less:
                holds = isFloat ? v.f < c.threshold.f : v.i < c.threshold.i;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::Take(const AnimatorTransition& t) {
    // Uses up what the Set conditions tested, so one SetTrigger opens at most one transition.
    for (const AnimatorCondition& c : t.conditions)
        if (c.mode == AnimatorConditionMode::Set) _values[c.parameter].i = 0;
    if (t.duration <= 0) {
        // An instant change replaces the current state on the spot, and Advance plays the rest of
        // the step in it. The last value marks the playback as fresh, so events at time 0 still
        // count.
        _current = {t.target, 0, true};
        return;
    }
    _next = {t.target, 0, true};
    _blending = true;
    _blendElapsed = 0;
    _blendDuration = t.duration;
}

// Moves the playback to end and queues the events passed. Time is neither wrapped for loops nor
// held at the end of a one-shot clip; ExitCrossing and MayLeave rely on that.
void Animator::PlayTo(Playback& p, double end) {
    const AnimatorState& s = _controller->states[p.state];
    const double from = p.time;
    const bool fresh = p.fresh;
    p.time = end;
    p.fresh = false;
    if (s.events.empty()) return;
    // The start is left out and the end included, so an event on the border of two steps fires
    // once. A fresh playback includes its start too.
    auto passes = [&](double at) { return (fresh ? at >= from : at > from) && at <= end; };
    if (!s.loop) {
        for (const AnimationEvent& e : s.events)
            if (passes(e.time)) _due.push_back({&s, &e});
        return;
    }
    const double d = s.duration;
    const double last = std::floor(end / d);
    // Visits each loop the step touches: with a duration of 1, going from 0.9 to 2.3 covers loops
    // 0 to 2, and an event at 0.2 fires at 1.2 and 2.2. After a huge step only the latest
    // MAX_LOOPS + 1 loops are visited.
    double loop = std::max(std::floor(from / d), last - MAX_LOOPS);
    for (; loop <= last; loop += 1)
        for (const AnimationEvent& e : s.events)
            if (passes(double(e.time) + loop * d)) _due.push_back({&s, &e});
}

void Animator::FireEvents() {
    if (_due.empty()) return;
    // The batch is moved to a local list because a handler may call Play or SetController, which
    // clear _due.
    const std::vector<DueEvent> due = std::move(_due);
    _due.clear();
    // Keeps the states the events point into alive should an event swap the controller.
    const std::shared_ptr<const AnimatorController> keep = _controller;
    const Ref<Animator> self(this);
    const uint64_t generation = _generation;
    for (const DueEvent& d : due) {
        // The self reference is tested first, since the other tests read members of an animator
        // that a handler may have destroyed. If a handler calls Play, the remaining events belong
        // to the old playback and are dropped.
        if (!self || !isActiveAndEnabled() || _generation != generation) return;
        Dispatch(*d.state, *d.event);
    }
}

void Animator::Dispatch(const AnimatorState& state, const AnimationEvent& event) {
    // Remembered receivers hold only for the hierarchy they were found in.
    if (_receiversVersion != Scene::hierarchyVersion()) {
        _receivers.clear();
        _receiversVersion = Scene::hierarchyVersion();
    }
    for (const Receiver& r : _receivers) {
        if (r.event != &event) continue;
        if (!r.answered) return;  // said once already
        // The call may destroy this animator: nothing of it is touched afterwards.
        if (Component* c = r.component.Get(); c && c->CallOperation(event.operation)) return;
        break;
    }
    // Reached when the remembered component is gone or no longer takes the operation: its entry is
    // dropped and the search starts afresh.
    std::erase_if(_receivers, [&event](const Receiver& r) { return r.event == &event; });
    // The animated object first, then its parents: a body animated apart from the character
    // it belongs to still reaches the character's operations.
    for (Transform* t = transform(); t; t = t->parent()) {
        const auto& components = t->gameObject()->components();
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            OperationFinder finder(event.operation);
            c->Operations(finder);
            if (!finder.found()) continue;
            // Stored before the call, because the call may destroy this animator.
            _receivers.push_back({&event, Ref<Component>(c), true});
            finder.found()();
            return;
        }
    }
    // A fruitless search is remembered as well, so the parents are not walked again for this event
    // until the hierarchy changes.
    _receivers.push_back({&event, Ref<Component>(), false});
    // Unlike the receivers, this set survives hierarchy changes, so the warning is not repeated.
    // The prefix keeps operations apart from parameter names, which share the set.
    if (_warned.insert("event:" + event.operation).second)
        spdlog::warn(
            "Animator on '{}': animation event '{}' of state '{}' ({}) has no receiver: "
            "no component of the object or of its parents has that operation",
            transform()->Path(), event.operation, state.name, _controller->source);
}

void Animator::Warn(std::string_view name, const std::string& message) const {
    if (!_warned.insert(std::string(name)).second) return;
    spdlog::warn("Animator on '{}': parameter '{}' {}", transform()->Path(), name, message);
}

// Returns the index into _values, or -1 after a warning; setters then do nothing and getters give
// false or zero. GetBool passes orTrigger so that a trigger can be read like a bool.
int Animator::Parameter(std::string_view name, AnimatorParameterType type, bool orTrigger) const {
    if (!_controller) {
        Warn(name, "ignored: the animator has no controller");
        return -1;
    }
    const int index = _controller->FindParameter(name);
    if (index < 0) {
        Warn(name, "is not in controller " + _controller->source);
        return -1;
    }
    const AnimatorParameterType actual = _controller->parameters[index].type;
    if (actual != type && !(orTrigger && actual == AnimatorParameterType::Trigger)) {
        // Indexed by the enum's value, so the order must match AnimatorParameterType.
        static constexpr const char* NAMES[] = {"bool", "int", "float", "trigger"};
        Warn(name, std::string("is a ") + NAMES[int(actual)] + ", not a " + NAMES[int(type)] +
                       ", in controller " + _controller->source);
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Parameter(name, AnimatorParameterType::Bool); i >= 0) _values[i].i = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Parameter(name, AnimatorParameterType::Int); i >= 0) _values[i].i = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Parameter(name, AnimatorParameterType::Float); i >= 0) _values[i].f = value;
}
void Animator::SetTrigger(std::string_view name) {
    if (int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) _values[i].i = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) _values[i].i = 0;
}
bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Bool, true);
    return i >= 0 && _values[i].i != 0;
}
int Animator::GetInteger(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Int);
    return i >= 0 ? _values[i].i : 0;
}
float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Float);
    return i >= 0 ? _values[i].f : 0.f;
}
bool Animator::HasParameter(std::string_view name) const {
    return _controller && _controller->FindParameter(name) >= 0;
}

void Animator::Rebind() {
    if (!_controller) return;
    _values.clear();
    // Keeps the order of the controller's parameters, as their indices are used directly on
    // _values.
    for (const AnimatorParameter& p : _controller->parameters) _values.push_back(p.defaultValue);
    _current = {_controller->defaultState, 0, true};
    _blending = false;
    _due.clear();
    ++_generation;
}

// Jumps to the start of a state without a blend and keeps the parameter values, unlike Rebind. An
// unknown name leaves playback as it was.
void Animator::Play(std::string_view state) {
    const int index = _controller ? _controller->FindState(state) : -1;
    if (index < 0) {
        spdlog::warn("Animator on '{}': no state '{}' to play{}", transform()->Path(), state,
                     _controller ? " in controller " + _controller->source : std::string());
        return;
    }
    _current = {index, 0, true};
    _blending = false;
    _due.clear();
    ++_generation;
}

std::string_view Animator::currentStateName() const {
    if (!_controller || _current.state < 0) return {};
    return _controller->states[_current.state].name;
}

float Animator::normalizedTime() const {
    if (!_controller || _current.state < 0) return 0.f;
    // Not wrapped: 2.5 means halfway through the third loop, and a finished one-shot clip goes on
    // above 1.
    return float(_current.time / _controller->states[_current.state].duration);
}

bool Animator::IsInState(std::string_view name) const {
    return _controller && _current.state >= 0 && currentStateName() == name;
}

std::string_view Animator::nextStateName() const {
    // _next keeps its old value after a blend, so it is meaningful only while one is running;
    // until the blend ends, currentStateName still gives the state being left.
    if (!_controller || !_blending) return {};
    return _controller->states[_next.state].name;
}

}  // namespace engine
