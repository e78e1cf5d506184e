// AnimatorController: the state machine an Animator plays, read from a JSON text asset under
// assets/Resources (asset path "Anim/Hero" = file Anim/Hero.controller.json) and checked once
// when it is read. It owns only immutable data (parameters,
// states, transitions, animation events); the playing state lives in each Animator, so one
// controller is shared by every object that names it.
//
// Format:
//   {
//     "parameters": [
//       {"name": "walk",   "type": "bool",    "default": false},
//       {"name": "level",  "type": "int",     "default": 0},
//       {"name": "blend",  "type": "float",   "default": 0.5},
//       {"name": "attack", "type": "trigger"}
//     ],
//     "defaultState": "Idle",                 // optional: the first state when left out
//     "states": [
//       {"name": "Idle", "duration": 1.0, "loop": true, "speed": 1.0,
//        "events": [{"time": 0.4, "operation": "Step"}],
//        "transitions": [ <transition>, ... ]},
//       ...
//     ],
//     "anyState": [ <transition>, ... ]       // checked before the current state's own
//   }
//   <transition>:
//     {"to": "Attack",
//      "conditions": [<condition>, ...],      // all must hold
//      "hasExitTime": false,                  // also wait for the clip to reach exitTime
//      "exitTime": 1.0,                       // normalised; 1 is the end of the clip
//      "duration": 0.1,                       // seconds of cross-fade, 0 switches at once
//      "canTransitionToSelf": false}          // any-state transitions only
//   <condition>:
//     {"parameter": "attack"}                             trigger: is set
//     {"parameter": "walk", "value": true}                bool: equals (value defaults to true)
//     {"parameter": "level", "mode": "greater", "value": 2}
//         int: "equals", "notEquals", "greater", "less"; float: "greater", "less"
//
// State "duration" is the clip length in seconds (> 0); "speed" (>= 0, default 1) scales it;
// "loop" defaults to false. Event times are seconds within the clip, from 0 to its duration; an
// event names an operation (Component::Operations) of a component on the animator's object.
// A transition needs a condition or an exit time, otherwise it would fire every frame.
// Anything else (unknown keys, names, types, out-of-range numbers, invalid JSON) is a
// ContentError naming the asset and the JSON pointer of the offending value.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

// A parameter's value; bools and triggers use `i` as 0 or 1.
struct AnimatorValue {
    int i = 0;
    float f = 0.f;
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    AnimatorValue defaultValue;
};

enum class AnimatorConditionMode { Equals, NotEquals, Greater, Less, Set };

struct AnimatorCondition {
    int parameter = 0;  // index into AnimatorController::parameters
    AnimatorConditionMode mode = AnimatorConditionMode::Set;
    AnimatorValue threshold;
};

struct AnimatorTransition {
    int target = 0;  // index into AnimatorController::states
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;
    float duration = 0.f;
    bool canTransitionToSelf = false;
};

struct AnimationEvent {
    float time = 0.f;
    std::string operation;
};

struct AnimatorState {
    std::string name;
    float duration = 1.f;
    bool loop = false;
    float speed = 1.f;
    std::vector<AnimationEvent> events;  // sorted by time
    std::vector<AnimatorTransition> transitions;
};

class AnimatorController {
public:
    std::string source;  // asset label used in messages ("Resources/Anim/Monster.json")
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
    int defaultState = 0;

    // Index of the state or parameter of that name; -1 when there is none.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

    // Builds a controller from JSON text; `source` names it in errors. Throws ContentError.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view text,
                                                           const std::string& source);
    static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& json,
                                                              const std::string& source);
    // The controller at asset path `path` of the current asset database. Read once and shared
    // until its file changes, since every instance of a template names the same one. Throws
    // ContentError when there is no such asset or it is broken.
    static std::shared_ptr<const AnimatorController> Load(std::string_view path);
};

}  // namespace engine
