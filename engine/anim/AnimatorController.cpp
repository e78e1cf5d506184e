/*
 * Turns the JSON text of an animation state machine into an AnimatorController, or throws a
 * ContentError that points at the first fault. Load gets the text through the current
 * AssetDatabase and keeps the result in a process-wide cache; Parse and FromJson skip both. Reader
 * replaces the names in the JSON by indexes into the controller's vectors, so its order is fixed:
 * parameters, state names, state contents, then the default state and any-state transitions. Its
 * methods share one LoadContext that follows the position in the document, with a Scope for a key
 * or array index being read.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {
namespace {

using nlohmann::json;

// The word for a type as the JSON spells it, for use in messages. The "?" after the switch is
// reached only by a value outside the enum.
const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Reads one controller document, keeping the JSON pointer of the value being read so that every
// complaint says where it is.
class Reader {
public:
    explicit Reader(const std::string& source) { _ctx.file = source; }

    // Parameters come first because conditions look them up by name and store their index. An
    // error leaves by exception, so a half-filled controller is never returned.
    std::shared_ptr<AnimatorController> Read(const json& root) {
        auto c = std::make_shared<AnimatorController>();
        c->source = _ctx.file;
        Object(root, {"parameters", "defaultState", "states", "anyState"});
        // Set before anything below runs: Parameter, StateIndex and Condition search the
        // controller being filled through this pointer.
        _c = c.get();

        if (root.contains("parameters")) {
            LoadContext::Scope scope(_ctx, "parameters");
            const json& list = Array(root["parameters"]);
            for (size_t i = 0; i < list.size(); ++i) {
                LoadContext::Scope item(_ctx, std::to_string(i));
                // The new parameter is appended only after Parameter has returned, so its search
                // for a duplicate sees the earlier entries and not itself.
                c->parameters.push_back(Parameter(list[i]));
            }
        }

        // States first by name only, so that transitions may name states declared later.
        {
            // Checked before the scope opens, so the complaint points at the root object and not
            // at a key that is absent.
            if (!root.contains("states")) _ctx.Fail("a controller needs \"states\"");
            LoadContext::Scope scope(_ctx, "states");
            const json& list = Array(root["states"]);
            if (list.empty()) _ctx.Fail("a controller needs at least one state");
            for (size_t i = 0; i < list.size(); ++i) {
                LoadContext::Scope item(_ctx, std::to_string(i));
                // The keys of a state are checked here, in the pass over the names; State relies
                // on that and does not check them again.
                Object(list[i], {"name", "duration", "loop", "speed", "events", "transitions"});
                AnimatorState state;
                state.name = Name(list[i]);
                if (c->FindState(state.name) >= 0)
                    _ctx.Fail("a second state named \"" + state.name + "\"");
                c->states.push_back(std::move(state));
            }
            // The vector has its final size by now, so the reference handed to State stays valid
            // and the indexes of transition targets do not change.
            for (size_t i = 0; i < list.size(); ++i) {
                LoadContext::Scope item(_ctx, std::to_string(i));
                State(list[i], c->states[i]);
            }
        }

        // Without this key the index keeps its initial 0, the first state; the list was checked
        // above not to be empty, so index 0 exists.
        if (root.contains("defaultState")) {
            LoadContext::Scope scope(_ctx, "defaultState");
            c->defaultState = StateIndex(root["defaultState"]);
        }
        if (root.contains("anyState")) {
            LoadContext::Scope scope(_ctx, "anyState");
            c->anyStateTransitions = Transitions(root["anyState"], true);
        }
        return c;
    }

private:
    // Fails on any key outside `allowed`: a misspelt key would otherwise be ignored silently.
    void Object(const json& j, std::initializer_list<const char*> allowed) {
        if (!j.is_object()) _ctx.Fail("expected an object, got " + JsonKind(j));
        for (const auto& item : j.items()) {
            const std::string& key = item.key();
            const bool known = std::any_of(allowed.begin(), allowed.end(),
                                           [&key](const char* a) { return key == a; });
            // The scope adds the unknown key to the position, so the error points at the key
            // itself and not at the object holding it.
            if (!known) {
                LoadContext::Scope scope(_ctx, key);
                _ctx.Fail("unknown key \"" + key + "\"");
            }
        }
    }
    // Returns its own argument after the check, so the reference lives only as long as the JSON
    // document does.
    const json& Array(const json& j) {
        if (!j.is_array()) _ctx.Fail("expected an array, got " + JsonKind(j));
        return j;
    }
    std::string String(const json& j) {
        if (!j.is_string()) _ctx.Fail("expected a string, got " + JsonKind(j));
        return j.get<std::string>();
    }
    float Number(const json& j) { return detail::LoadNumber(j, _ctx); }
    bool Bool(const json& j) {
        if (!j.is_boolean()) _ctx.Fail("expected true or false, got " + JsonKind(j));
        return j.get<bool>();
    }
    // The limits handed over are those of int, which is what the narrowing cast relies on.
    int Integer(const json& j) {
        return static_cast<int>(detail::LoadWhole(j, _ctx, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
    }
    // Optional member read with `read`, or `fallback`.
    template <class T, class F>
    T Member(const json& j, const char* key, T fallback, F read) {
        // T follows from the fallback, so 1.f reads a float and std::string() a string. The scope
        // stays open while `read` runs, so a failure inside the lambda points at this key. The
        // test for the key has to come first: operator[] on a const json with a missing key is
        // undefined behaviour.
        if (!j.contains(key)) return fallback;
        LoadContext::Scope scope(_ctx, key);
        return read(j[key]);
    }
    // A missing name is reported at the object, an empty one at its "name" key.
    std::string Name(const json& j) {
        if (!j.contains("name")) _ctx.Fail("missing \"name\"");
        LoadContext::Scope scope(_ctx, "name");
        std::string name = String(j["name"]);
        if (name.empty()) _ctx.Fail("the name is empty");
        return name;
    }

    // The type is read before the default, because it decides which JSON value the default may be
    // and which half of AnimatorValue receives it.
    AnimatorParameter Parameter(const json& j) {
        Object(j, {"name", "type", "default"});
        AnimatorParameter p;
        p.name = Name(j);
        if (_c->FindParameter(p.name) >= 0)
            _ctx.Fail("a second parameter named \"" + p.name + "\"");
        {
            if (!j.contains("type")) _ctx.Fail("parameter \"" + p.name + "\" needs a \"type\"");
            LoadContext::Scope scope(_ctx, "type");
            const std::string type = String(j["type"]);
            if (type == "bool")
                p.type = AnimatorParameterType::Bool;
            else if (type == "int")
                p.type = AnimatorParameterType::Int;
            else if (type == "float")
                p.type = AnimatorParameterType::Float;
            else if (type == "trigger")
                p.type = AnimatorParameterType::Trigger;
            else
                _ctx.Fail("unknown parameter type \"" + type + "\" (bool, int, float or trigger)");
        }
        // Only the half that matches the type is written: {"type": "float", "default": 0.5} sets f
        // to 0.5 and leaves i at 0. Without a default both stay 0.
        if (j.contains("default")) {
            LoadContext::Scope scope(_ctx, "default");
            const json& d = j["default"];
            switch (p.type) {
                case AnimatorParameterType::Bool:
                    p.defaultValue.i = Bool(d) ? 1 : 0;
                    break;
                case AnimatorParameterType::Int:
                    p.defaultValue.i = Integer(d);
                    break;
                case AnimatorParameterType::Float:
                    p.defaultValue.f = Number(d);
                    break;
                // Refused whatever the value is, even false.
                case AnimatorParameterType::Trigger:
                    _ctx.Fail("a trigger has no default: it starts unset");
            }
        }
        return p;
    }

    // Fills a state whose name the first pass has already set. The duration must be read before
    // the events, since Event compares their times with it.
    void State(const json& j, AnimatorState& s) {
        {
            if (!j.contains("duration")) _ctx.Fail("state \"" + s.name + "\" needs a \"duration\"");
            LoadContext::Scope scope(_ctx, "duration");
            s.duration = Number(j["duration"]);
            // Written as a negated "above 0" so that a NaN, for which every comparison is false,
            // would be refused as well as 0 and negative numbers.
            if (!(s.duration > 0)) _ctx.Fail("the duration must be above 0 seconds");
        }
        s.loop = Member(j, "loop", false, [this](const json& v) { return Bool(v); });
        // A speed of 0 is accepted; only negative values are turned away.
        s.speed = Member(j, "speed", 1.f, [this](const json& v) {
            const float speed = Number(v);
            if (speed < 0) _ctx.Fail("the speed must not be negative");
            return speed;
        });
        if (j.contains("events")) {
            LoadContext::Scope scope(_ctx, "events");
            const json& list = Array(j["events"]);
            for (size_t i = 0; i < list.size(); ++i) {
                LoadContext::Scope item(_ctx, std::to_string(i));
                s.events.push_back(Event(list[i], s));
            }
            // Sorted after the whole list is read, so that errors carry the index from the file.
            // The sort is stable: events at 0.4, 0.1 and 0.4 become 0.1, 0.4, 0.4 with the two at
            // 0.4 still in file order.
            std::stable_sort(
                s.events.begin(), s.events.end(),
                [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
        if (j.contains("transitions")) {
            LoadContext::Scope scope(_ctx, "transitions");
            s.transitions = Transitions(j["transitions"], false);
        }
    }

    AnimationEvent Event(const json& j, const AnimatorState& s) {
        Object(j, {"time", "operation"});
        AnimationEvent e;
        {
            if (!j.contains("time")) _ctx.Fail("an event needs a \"time\"");
            LoadContext::Scope scope(_ctx, "time");
            e.time = Number(j["time"]);
            // Both ends belong to the clip: with a duration of 1.0, times 0 and 1.0 pass and 1.1
            // fails. The duration here is clip seconds, without the state's speed.
            if (e.time < 0 || e.time > s.duration)
                _ctx.Fail("the time " + std::to_string(e.time) + " lies outside the clip (0 to " +
                          std::to_string(s.duration) + " s)");
        }
        {
            if (!j.contains("operation")) _ctx.Fail("an event needs an \"operation\"");
            LoadContext::Scope scope(_ctx, "operation");
            e.operation = String(j["operation"]);
            if (e.operation.empty()) _ctx.Fail("the operation name is empty");
        }
        return e;
    }

    // Works only once the names of all states are in the controller, which is why Read collects
    // them in a pass of its own. The caller's scope supplies the position for the error.
    int StateIndex(const json& j) {
        const std::string name = String(j);
        const int index = _c->FindState(name);
        if (index < 0) _ctx.Fail("unknown state \"" + name + "\"");
        return index;
    }

    // Keeps the file order, which matters because transitions are tried in order and the first
    // that holds is taken.
    std::vector<AnimatorTransition> Transitions(const json& j, bool fromAnyState) {
        std::vector<AnimatorTransition> out;
        const json& list = Array(j);
        for (size_t i = 0; i < list.size(); ++i) {
            LoadContext::Scope item(_ctx, std::to_string(i));
            out.push_back(Transition(list[i], fromAnyState));
        }
        return out;
    }

    // Serves both lists of transitions. The key "canTransitionToSelf" is allowed for any-state
    // ones alone; on a state's own transition it fails as an unknown key, so the flag read further
    // down stays false there.
    AnimatorTransition Transition(const json& j, bool fromAnyState) {
        if (fromAnyState)
            Object(j, {"to", "conditions", "hasExitTime", "exitTime", "duration",
                       "canTransitionToSelf"});
        else
            Object(j, {"to", "conditions", "hasExitTime", "exitTime", "duration"});
        AnimatorTransition t;
        {
            if (!j.contains("to")) _ctx.Fail("a transition needs a target state \"to\"");
            LoadContext::Scope scope(_ctx, "to");
            t.target = StateIndex(j["to"]);
        }
        if (j.contains("conditions")) {
            LoadContext::Scope scope(_ctx, "conditions");
            const json& list = Array(j["conditions"]);
            for (size_t i = 0; i < list.size(); ++i) {
                LoadContext::Scope item(_ctx, std::to_string(i));
                t.conditions.push_back(Condition(list[i]));
            }
        }
        t.hasExitTime = Member(j, "hasExitTime", false, [this](const json& v) { return Bool(v); });
        // Read and checked even if hasExitTime is false. There is no upper limit, so 2.5 is
        // accepted: halfway through the third pass of a looping clip.
        t.exitTime = Member(j, "exitTime", 1.f, [this](const json& v) {
            const float exit = Number(v);
            if (exit < 0) _ctx.Fail("the exit time must not be negative");
            return exit;
        });
        t.duration = Member(j, "duration", 0.f, [this](const json& v) {
            const float duration = Number(v);
            if (duration < 0) _ctx.Fail("the duration must not be negative");
            return duration;
        });
        t.canTransitionToSelf =
            Member(j, "canTransitionToSelf", false, [this](const json& v) { return Bool(v); });
        // An empty "conditions" array counts as having none, so it needs the exit time too.
        if (t.conditions.empty() && !t.hasExitTime)
            _ctx.Fail(
                "a transition without conditions needs \"hasExitTime\": true, otherwise "
                "it fires every frame");
        return t;
    }

    // The parameter is looked up first, since its type decides which modes are allowed and how
    // "value" is read.
    AnimatorCondition Condition(const json& j) {
        Object(j, {"parameter", "mode", "value"});
        AnimatorCondition c;
        const AnimatorParameter* p = nullptr;
        {
            if (!j.contains("parameter")) _ctx.Fail("a condition needs a \"parameter\"");
            LoadContext::Scope scope(_ctx, "parameter");
            const std::string name = String(j["parameter"]);
            c.parameter = _c->FindParameter(name);
            if (c.parameter < 0) _ctx.Fail("unknown parameter \"" + name + "\"");
            // Pointing into the vector is fine because all parameters were read before the first
            // condition, so it does not grow while `p` is in use.
            p = &_c->parameters[c.parameter];
        }
        // A missing mode becomes an empty string, and each case below decides what that means: the
        // natural test for triggers, bools and ints, an error for floats.
        const std::string mode =
            Member(j, "mode", std::string(), [this](const json& v) { return String(v); });
        // Reports at the "mode" key. The cases that call it go on as if it did not return.
        auto refuse = [&] {
            LoadContext::Scope scope(_ctx, "mode");
            _ctx.Fail("mode \"" + mode + "\" does not apply to " + TypeName(p->type) +
                      " parameter \"" + p->name + "\"");
        };
        // Opens no scope, because there is no "value" to point at; the error names the condition
        // object. It must run before j["value"] is read.
        auto needValue = [&] {
            if (!j.contains("value"))
                _ctx.Fail("condition on " + std::string(TypeName(p->type)) + " parameter \"" +
                          p->name + "\" needs a \"value\"");
        };
        switch (p->type) {
            case AnimatorParameterType::Trigger:
                if (!mode.empty() && mode != "set") refuse();
                if (j.contains("value")) {
                    LoadContext::Scope scope(_ctx, "value");
                    _ctx.Fail("a trigger condition takes no value");
                }
                c.mode = AnimatorConditionMode::Set;
                break;
            case AnimatorParameterType::Bool:
                if (!mode.empty() && mode != "equals") refuse();
                c.mode = AnimatorConditionMode::Equals;
                // Bools compare as 0 or 1: {"parameter": "walk"} gives threshold 1, and with
                // "value": false the threshold is 0.
                c.threshold.i =
                    Member(j, "value", true, [this](const json& v) { return Bool(v); }) ? 1 : 0;
                break;
            case AnimatorParameterType::Int: {
                // A left-out mode means equality here, so {"parameter": "level", "value": 2} holds
                // when level is 2.
                if (mode.empty() || mode == "equals")
                    c.mode = AnimatorConditionMode::Equals;
                else if (mode == "notEquals")
                    c.mode = AnimatorConditionMode::NotEquals;
                else if (mode == "greater")
                    c.mode = AnimatorConditionMode::Greater;
                else if (mode == "less")
                    c.mode = AnimatorConditionMode::Less;
                else
                    refuse();
                needValue();
                LoadContext::Scope scope(_ctx, "value");
                c.threshold.i = Integer(j["value"]);
                break;
            }
            case AnimatorParameterType::Float: {
                // Equality is not offered for floats, so the mode must be spelt out; the empty
                // mode gets its own message that lists the choices.
                if (mode == "greater")
                    c.mode = AnimatorConditionMode::Greater;
                else if (mode == "less")
                    c.mode = AnimatorConditionMode::Less;
                else if (mode.empty())
                    _ctx.Fail("condition on float parameter \"" + p->name +
                              "\" needs a \"mode\": greater or less");
                else
                    refuse();
                needValue();
                LoadContext::Scope scope(_ctx, "value");
                c.threshold.f = Number(j["value"]);
                break;
            }
        }
        return c;
    }

    LoadContext _ctx;
    // The controller being filled, not owned: Read's shared pointer keeps it alive.
    AnimatorController* _c = nullptr;
};

// Controllers carry a second extension, so that the content check does not take them for
// templates: the asset path "Anim/Hero" is the file Resources/Anim/Hero.controller.json.
std::string FileAssetOf(std::string_view path) {
    return std::string(path) + ".controller";
}

// The label errors show: "Anim/Hero" becomes "Resources/Anim/Hero.controller.json", whether the
// file comes from an overlay or from the main root.
std::string LabelOf(std::string_view path) {
    return "Resources/" + FileAssetOf(path) + ".json";
}

}  // namespace

// A linear search with an exact, case-sensitive match. Reader refuses duplicate names, so in a
// controller it built at most one entry can match.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const json& json,
                                                                       const std::string& source) {
    // A Reader serves a single document, since its position and its controller pointer belong to
    // that one read.
    return Reader(source).Read(json);
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text,
                                                                    const std::string& source) {
    // Read as every content file is: repeated keys and numbers past JSON's are errors too.
    return FromJson(AssetDatabase::ParseJson(text, source), source);
}

// The order is: check the path, look at the file's time, try the cache, and only then read and
// parse.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
    AssetDatabase* db = AssetDatabase::Current();
    if (!db) throw ContentError(LabelOf(path), "", "no asset database to read the controller from");
    // Reported under the path as given, since a malformed path has no file label to show.
    if (std::string why = AssetDatabase::CheckPath(path); !why.empty())
        throw ContentError(std::string(path), "", why);

    // Keyed by the file itself and its modification time: several databases (tests, overlays)
    // may hold the same asset path, and an edited file must be read again.
    std::error_code ec;
    // FileOf answers with a path even when no such file exists. In that case last_write_time sets
    // `ec`, the cache is left out, and ReadText decides whether there is anything to read, which
    // may also be a ".txt" file.
    const std::filesystem::path file = db->FileOf(FileAssetOf(path), ".json");
    const auto stamp = std::filesystem::last_write_time(file, ec);
    struct Cached {
        std::filesystem::file_time_type stamp;
        std::shared_ptr<const AnimatorController> controller;
    };
    // Lives as long as the process and holds shared pointers, so a controller stays loaded until a
    // newer reading of the same file replaces it.
    static std::map<std::string, Cached> cache;
    const std::string key = file.string();
    if (!ec) {
        auto it = cache.find(key);
        // Any difference in the time counts as a change, an older file included. Objects that hold
        // the former controller keep it; only later calls get the new one.
        if (it != cache.end() && it->second.stamp == stamp) return it->second.controller;
    }

    std::optional<std::string> text = db->ReadText(FileAssetOf(path));
    if (!text) throw ContentError(LabelOf(path), "", "no animator controller at this path");
    auto controller = Parse(*text, LabelOf(path));
    // Stored only after parsing succeeded, so a broken file is read again on the next call. The
    // time was taken before the text was read: if the file changes in between, the stored time is
    // the older one and the next call reads it again.
    if (!ec) cache[key] = {stamp, controller};
    return controller;
}

}  // namespace engine
