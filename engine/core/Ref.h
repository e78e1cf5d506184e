// Ref<T>: a reference to a scene object or component that may outlive its target. Reading it
// after the target was destroyed gives nullptr, never a dangling pointer. Keep raw pointers only
// for the duration of a call; keep Refs in fields.
#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _id(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    // The target, or nullptr when it was never set or has been destroyed.
    T* Get() const { return static_cast<T*>(Object::Find(_id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    ObjectId id() const { return _id; }
    void Reset() { _id = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    ObjectId _id;
};

}  // namespace engine
