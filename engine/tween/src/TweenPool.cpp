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
    // The sequence's item buffer is kept for the next sequence, so
    // sequences built in play do not allocate one again. The items'
    // callbacks go first (their captured state is destroyed here too).
    old.items.clear();
    if (old.items.capacity() > 0 && m_spareItems.size() < kSpareItemLists) {
        m_spareItems.push_back(std::move(old.items));
    }
}

void TweenPool::PrepareItems(TweenSlot& sequence)
{
    if (sequence.items.capacity() == 0 && !m_spareItems.empty()) {
        sequence.items.swap(m_spareItems.back());
        m_spareItems.pop_back();
    }
}

}  // namespace eng
