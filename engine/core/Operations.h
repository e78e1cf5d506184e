// Named operations of a component: the names that delayed calls (Invoke) and animation events
// use to reach a member function. Each component type lists its operations once in
// `Component::Operations`; a caller looks one up by name.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

class OperationList {
public:
    virtual ~OperationList() = default;
    virtual void Add(std::string_view name, std::function<void()> operation) = 0;
};

// Finds one operation by name while a component lists its operations.
class OperationFinder final : public OperationList {
public:
    explicit OperationFinder(std::string_view target) : _target(target) {}
    void Add(std::string_view name, std::function<void()> operation) override {
        if (!_found && name == _target) _found = std::move(operation);
    }
    std::function<void()>& found() { return _found; }

private:
    std::string_view _target;
    std::function<void()> _found;
};

}  // namespace engine
