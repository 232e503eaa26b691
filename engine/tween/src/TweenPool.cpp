#include "TweenPool.h"

#include <utility>

namespace eng {

TweenSlot& TweenPool::Acquire()
{
    if (m_free.empty()) {
        const std::uint32_t first = Capacity();
        m_chunks.push_back(std::make_unique<TweenSlot[]>(kChunkSize));
        m_free.reserve(Capacity());
        for (std::uint32_t i = kChunkSize; i-- > 0;) {
            At(first + i).index = first + i;
            m_free.push_back(first + i);
        }
    }
    const std::uint32_t index = m_free.back();
    m_free.pop_back();
    return At(index);
}

void TweenPool::Release(TweenSlot& slot)
{
    const std::uint32_t index = slot.index;
    std::uint32_t generation = slot.generation + 1;
    if (generation == 0) {
        generation = 1;  // wrapped: generation 0 never names a slot
    }
    // Captured state is destroyed at the end of this function, after the slot
    // is reset: a destructor that calls back into the manager sees a clean slot.
    TweenSlot old = std::move(slot);
    slot = TweenSlot{};
    slot.index = index;
    slot.generation = generation;
    m_free.push_back(index);
    // The slot keeps its sequence's item buffer, so sequences built in play
    // on reused slots do not allocate it again. The items' callbacks go
    // first; one that made a tween may have taken this slot again, and a
    // slot already holding items keeps its own.
    old.items.clear();
    if (slot.items.empty() && slot.items.capacity() < old.items.capacity()) {
        slot.items.swap(old.items);
    }
}

}  // namespace eng
