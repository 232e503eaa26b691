/*
 * Stores entries in one flat array and resolves clashes by stepping to the next slot. Find, Set
 * and Erase start at a key's hashed slot and walk until they meet the key or an empty slot. That
 * walk needs free slots to end, which Set ensures by growing early, and gap-free chains, which
 * Erase restores. Key 0 marks an empty slot and must not be stored.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace eng::detail {

// An open-addressing map from a non-zero 64-bit key to a 32-bit value. It
// allocates only when it grows, so a steady set of contacts costs nothing.
class PairTable {
public:
    static constexpr std::uint32_t kMissing = 0xFFFFFFFFu;

    // The size must stay a power of two, since `size - 1` serves as the index mask.
    PairTable() { m_slots.resize(64); }

    std::uint32_t Find(std::uint64_t key) const
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            if (m_slots[i].key == key) {
                return m_slots[i].value;
            }
            if (m_slots[i].key == 0) {
                return kMissing;
            }
        }
    }

    // Inserts or overwrites.
    void Set(std::uint64_t key, std::uint32_t value)
    {
        // At most half the slots are used: with 64 slots, the 33rd key gives 66 > 64 and doubles
        // the table.
        if ((m_count + 1) * 2 > m_slots.size()) {
            Grow();
        }
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            if (m_slots[i].key == key) {
                m_slots[i].value = value;
                return;
            }
            if (m_slots[i].key == 0) {
                m_slots[i] = {key, value};
                ++m_count;
                return;
            }
        }
    }

    void Erase(std::uint64_t key)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = Hash(key) & mask;
        while (m_slots[i].key != key) {
            if (m_slots[i].key == 0) {
                return;
            }
            i = (i + 1) & mask;
        }
        // Backward-shift deletion keeps every probe chain unbroken.
        for (std::size_t j = (i + 1) & mask; m_slots[j].key != 0; j = (j + 1) & mask) {
            const std::size_t home = Hash(m_slots[j].key) & mask;
            // An entry may fill the hole at i unless its home lies cyclically after i and up to j.
            // With i = 5 and j = 7, home 4 may move, home 6 may not.
            const bool movable = (j > i) ? (home <= i || home > j) : (home <= i && home > j);
            if (movable) {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        m_slots[i] = {};
        --m_count;
    }

    std::size_t size() const { return m_count; }
    void Clear()
    {
        for (auto& s : m_slots) {
            s = {};
        }
        m_count = 0;
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t value = 0;
    };
    static std::size_t Hash(std::uint64_t k)
    {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return static_cast<std::size_t>(k);
    }
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.resize(old.size() * 2);
        m_count = 0;
        // The mask changed, so entries are hashed afresh.
        for (const Slot& s : old) {
            if (s.key != 0) {
                Set(s.key, s.value);
            }
        }
    }
    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

}  // namespace eng::detail
