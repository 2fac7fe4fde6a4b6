/*
 * Hands out table slots to objects and takes them back. The constructor reuses a released slot or
 * grows the table; ReleaseHandle empties the slot, raises its generation and lists it for reuse,
 * so old handles no longer match.
 */
#include "engine/Object.h"

#include <vector>

namespace engine {
namespace {

using handles::Slot;

// Slot 0 stays empty so that an all-zero handle is the null handle.
struct HandleTable {
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

Object::Object() {
    HandleTable& table = Table();
    if (table.freeSlots.empty()) {
        handleIndex_ = static_cast<std::uint32_t>(table.slots.size());
        table.slots.push_back(Slot{});
        // Growth may move the slots, so the pointer Resolve reads must be renewed; reuse changes
        // neither pointer nor count.
        handles::detail::slots = table.slots.data();
        handles::detail::slotCount = table.slots.size();
    } else {
        handleIndex_ = table.freeSlots.back();
        table.freeSlots.pop_back();
    }
    Slot& slot = table.slots[handleIndex_];
    slot.object = this;
    handleGeneration_ = slot.generation;
    ++table.live;
}

Object::~Object() {
    ReleaseHandle();
}

bool Object::alive() const {
    return handles::Resolve(handleIndex_, handleGeneration_) == this;
}

void Object::ReleaseHandle() {
    HandleTable& table = Table();
    Slot& slot = table.slots[handleIndex_];
    // A second call does nothing: the destructor comes here even after an early release, when
    // another object may hold the slot.
    if (slot.object != this || slot.generation != handleGeneration_)
        return;
    slot.object = nullptr;
    ++slot.generation;
    table.freeSlots.push_back(handleIndex_);
    --table.live;
}

namespace handles {

std::size_t LiveCount() {
    return Table().live;
}

}  // namespace handles
}  // namespace engine
