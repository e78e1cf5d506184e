// Identity of everything that lives in a scene: game objects and components. Each object owns a
// small value id (slot index + generation, zero is null) registered in one table, so a reference
// kept across frames can ask whether its target still exists instead of dangling.
#pragma once

#include <cstdint>

namespace engine {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 means "no object"

    bool IsValid() const { return generation != 0; }
    friend bool operator==(ObjectId a, ObjectId b) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return _id; }

    // The live object behind an id, or nullptr once it has been destroyed (its slot may since have
    // been reused by another object: the generation tells them apart).
    static Object* Find(ObjectId id);
    // Number of live objects, all scenes together (leak checks in tests).
    static int LiveCount();

private:
    ObjectId _id;
};

}  // namespace engine
