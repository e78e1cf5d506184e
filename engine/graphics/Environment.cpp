/*
 * Tracks which environments are switched on in each scene and answers the one that sets its look.
 * Enabling a component appends it to a list kept as a scene system, disabling takes it out, and
 * Current reads the last entry still alive. Entries are Refs, so one whose component is gone is
 * skipped on reading and dropped at the next change.
 */
#include "engine/graphics/Environment.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

void Environment::Fields(FieldVisitor& v) {
    v("horizonColor", horizonColor);
    v("zenithColor", zenithColor);
    v("lightColor", lightColor);
    v("lightIntensity", lightIntensity, Between(0, MAX_INTENSITY));
    v("groundAmbient", groundAmbient);
    v("fogStart", fogStart, Between(0, MAX_FOG_DISTANCE));
    v("fogEnd", fogEnd, Between(0, MAX_FOG_DISTANCE));
}

void Environment::ValueFaults(std::vector<ValueFault>& faults) const {
    if (!(fogEnd > fogStart))
        faults.emplace_back("fogEnd", fmt::format("the fog ends at {} but starts at {}: it must end "
                                                  "after it starts",
                                                  fogEnd, fogStart));
}

void Environment::Awake() {
    const std::string& where = gameObject()->name;
    if (!(lightIntensity >= 0.f)) {
        spdlog::error("{}: Environment lightIntensity {} is below 0; 0 is used", where, lightIntensity);
        lightIntensity = 0.f;
    }
    // The negated comparisons make NaN fail too. Both ends are replaced together, because keeping
    // one could leave the pair out of order: 200 to 150 becomes 45 to 140.
    if (!(fogStart >= 0.f) || !(fogEnd > fogStart)) {
        spdlog::error("{}: Environment fog from {} to {} must start at 0 or more and end after it; "
                      "45 to 140 is used", where, fogStart, fogEnd);
        fogStart = 45.f;
        fogEnd = 140.f;
    }
}

void Environment::OnEnable() {
    if (Scene* s = scene()) EnvironmentList::Of(*s).Add(this);
}

void Environment::OnDisable() {
    if (Scene* s = scene()) EnvironmentList::Of(*s).Remove(this);
}

// Looks the list up without creating it, since the scene is const; before the first environment is
// enabled the answer is nullptr.
const Environment* Environment::Current(const Scene& scene) {
    const auto* list = scene.GetSystem<EnvironmentList>();
    return list ? list->Last() : nullptr;
}

EnvironmentList& EnvironmentList::Of(Scene& scene) {
    if (auto* list = scene.GetSystem<EnvironmentList>()) return *list;
    return *scene.AddSystem(std::make_unique<EnvironmentList>());
}

void EnvironmentList::Add(Environment* environment) {
    // Taking out an earlier entry first prevents duplicates and makes a re-enabled environment the
    // newest.
    Remove(environment);
    _live.emplace_back(environment);
}

void EnvironmentList::Remove(Environment* environment) {
    std::erase_if(_live, [environment](const Ref<Environment>& e) {
        return !e || e.Get() == environment;
    });
}

const Environment* EnvironmentList::Last() const {
    for (auto it = _live.rbegin(); it != _live.rend(); ++it)
        if (const Environment* e = it->Get()) return e;
    return nullptr;
}

}  // namespace engine
