/*
 * Keeps the component types and finds them by name or by C++ type. _types owns the entries while
 * both maps hold plain pointers to them, so an entry must stay in _types as long as either map
 * lists it.
 */
#include "engine/assets/ComponentRegistry.h"

#include <algorithm>

#include <spdlog/spdlog.h>

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(std::string name, std::type_index type,
                            std::unique_ptr<Component> (*create)()) {
    // Tested before the name, so that repeating a registration stays silent instead of being
    // logged as a name clash.
    if (auto it = _byType.find(type); it != _byType.end()) return;
    if (_byName.count(name)) {
        spdlog::error("component type name '{}' is registered twice", name);
        return;
    }
    auto entry = std::make_unique<ComponentType>(ComponentType{std::move(name), type, create});
    // The key is read from the entry because name was moved into it above.
    _byName[entry->name] = entry.get();
    _byType.emplace(type, entry.get());
    _types.push_back(std::move(entry));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& t : _types) names.push_back(t->name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
