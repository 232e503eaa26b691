#pragma once

#include "TweenSlot.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

// Slot storage with stable addresses: slots live in fixed-size chunks that
// are never moved, so a reference to a slot stays valid while callbacks
// create tweens. Freed slots are reused, newest first.
class TweenPool {
public:
    static constexpr std::uint32_t kChunkSize = 64;

    TweenPool() { m_spareItems.reserve(kSpareItemLists); }

    // A slot off the free list (or a new chunk's), generation unchanged.
    TweenSlot& Acquire();
    // Resets the slot (dropping its callbacks), bumps its generation and
    // puts it on the free list. Callbacks' captured state is destroyed here.
    void Release(TweenSlot& slot);
    // Gives a sequence without an item buffer one that a finished sequence
    // left, when there is one.
    void PrepareItems(TweenSlot& sequence);

    TweenSlot& At(std::uint32_t index) { return m_chunks[index / kChunkSize][index % kChunkSize]; }
    const TweenSlot& At(std::uint32_t index) const
    {
        return m_chunks[index / kChunkSize][index % kChunkSize];
    }
    std::uint32_t Capacity() const { return static_cast<std::uint32_t>(m_chunks.size()) * kChunkSize; }

private:
    std::vector<std::unique_ptr<TweenSlot[]>> m_chunks;
    std::vector<std::uint32_t> m_free;
    // Emptied item buffers of finished sequences (at most kSpareItemLists).
    static constexpr std::size_t kSpareItemLists = 256;
    std::vector<std::vector<SequenceItem>> m_spareItems;
};

}  // namespace eng
