// The component types that content may name ("type": "Monster"). Each type is registered once,
// at start-up, with its content name; the registry creates instances by name (loading) or by
// C++ type (cloning).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

struct ComponentType {
    std::string name;
    std::type_index type;
    std::unique_ptr<Component> (*create)();
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    // Registering the same type again is allowed (and does nothing); a second type under a name
    // that is taken is refused with a log line.
    template <class T>
    void Register(std::string name) {
        Add(std::move(name), typeid(T), [] { return std::unique_ptr<Component>(new T()); });
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    std::vector<std::string> Names() const;

private:
    void Add(std::string name, std::type_index type, std::unique_ptr<Component> (*create)());

    std::vector<std::unique_ptr<ComponentType>> _types;
    std::unordered_map<std::string, const ComponentType*> _byName;
    std::unordered_map<std::type_index, const ComponentType*> _byType;
};

}  // namespace engine
