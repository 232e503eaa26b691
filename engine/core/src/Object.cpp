/*
 * Gives each object a handle that stops resolving once the object is destroyed. A handle is a slot
 * index plus a generation; freeing a slot raises its generation, so old handles no longer match
 * even after the slot is reused. The table has no lock, so its users must not access it from
 * several threads at once.
 */
#include "eng/core/Object.h"

#include <vector>

namespace eng {
namespace {

struct Slot {
    Object* target = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 is reserved so that index 0 means null.
struct HandleTable {
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;
};

HandleTable& Table()
{
    static HandleTable* table = new HandleTable();  // outlives static objects holding handles
    return *table;
}

HandleId Register(Object* target)
{
    HandleTable& t = Table();
    std::uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].target = target;
    ++t.live;
    return HandleId{index, t.slots[index].generation};
}

// Does nothing for a handle that is no longer current. MarkDestroyed followed by the destructor
// relies on this: the first call moves the slot from generation 1 to 2, and the second, still
// carrying 1, is ignored.
void Unregister(HandleId id)
{
    HandleTable& t = Table();
    if (id.index == 0 || id.index >= t.slots.size() || t.slots[id.index].generation != id.generation) {
        return;
    }
    Slot& slot = t.slots[id.index];
    slot.target = nullptr;
    ++slot.generation;
    if (slot.generation == 0) {
        slot.generation = 1;  // wrapped: generation 0 never names a live slot
    }
    t.freeList.push_back(id.index);
    --t.live;
}

}  // namespace

Object::Object() : m_id(Register(this)) {}

// A copy is a separate object: it takes the name but registers a handle of its own.
Object::Object(const Object& other) : m_id(Register(this)), m_name(other.m_name) {}

// The handle stays with the object; only the name is assigned.
Object& Object::operator=(const Object& other)
{
    m_name = other.m_name;
    return *this;
}

Object::~Object()
{
    Unregister(m_id);
}

// Makes handles resolve to null while the object's memory still exists. Repeated calls have no
// further effect.
void Object::MarkDestroyed()
{
    if (!m_destroyed) {
        m_destroyed = true;
        Unregister(m_id);
    }
}

Object* Object::Resolve(HandleId id)
{
    HandleTable& t = Table();
    if (id.index == 0 || id.index >= t.slots.size()) {
        return nullptr;
    }
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.target : nullptr;
}

// Objects marked destroyed are no longer counted, even before they are deleted.
std::size_t Object::LiveCount()
{
    return Table().live;
}

}  // namespace eng
