// Event<Args...>: a list of callbacks raised in the order they were added. A listener bound to an
// owner component is skipped once that owner has been destroyed, so subscribers that never
// unsubscribe (a map replaced by the next one) are harmless. Raising works on a snapshot: a
// listener added while the event runs is called from the next raise on.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    // `owner` may be nullptr for a listener that lives as long as the event.
    uint64_t AddListener(Component* owner, Callback callback) {
        std::erase_if(_listeners, [](const Listener& l) { return l.owned && !l.owner; });
        _listeners.push_back(
            {++_nextId, Ref<Component>(owner), owner != nullptr, std::move(callback)});
        return _nextId;
    }
    void RemoveListener(uint64_t id) {
        std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
    }
    void RemoveListeners(const Component* owner) {
        std::erase_if(_listeners,
                      [owner](const Listener& l) { return l.owned && l.owner.Get() == owner; });
    }
    void RemoveAllListeners() { _listeners.clear(); }

    void Invoke(Args... args) {
        const std::vector<Listener> snapshot = _listeners;
        for (const Listener& l : snapshot) {
            if (l.owned && !l.owner) continue;
            l.callback(args...);
        }
    }

    // Listeners whose owner (if any) is still alive.
    int listenerCount() const {
        int n = 0;
        for (const Listener& l : _listeners) n += (!l.owned || l.owner) ? 1 : 0;
        return n;
    }

private:
    struct Listener {
        uint64_t id;
        Ref<Component> owner;
        bool owned;
        Callback callback;
    };
    std::vector<Listener> _listeners;
    uint64_t _nextId = 0;
};

}  // namespace engine
