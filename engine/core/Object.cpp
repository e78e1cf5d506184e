/*
 * Keeps one process-wide table of slots and hands each constructed object an index plus a
 * generation. Destruction empties the slot and queues its index for reuse, and a lookup succeeds
 * only while the generations match.
 */
#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};

// Slot 0 is never handed out so that a zero index is never a valid id.
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);
    return slots;
}
std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> free;
    return free;
}
int liveCount = 0;

}  // namespace

Object::Object() {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    Slot& slot = slots[index];
    // Raising the generation on every reuse makes older ids for the slot fail in Find. A wrap from
    // UINT32_MAX goes to 1, since 0 marks an invalid id.
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    slot.object = this;
    _id = {index, slot.generation};
    ++liveCount;
}

Object::~Object() {
    Slot& slot = Slots()[_id.index];
    slot.object = nullptr;
    FreeList().push_back(_id.index);
    --liveCount;
}

Object* Object::Find(ObjectId id) {
    if (!id.IsValid()) return nullptr;
    const auto& slots = Slots();
    if (id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

int Object::LiveCount() {
    return liveCount;
}

}  // namespace engine
