#include "eng/store/SettingsStore.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// Counts every allocation made through operator new while counting is on.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

// GCC cannot tell that these deletes pair with the malloc in the new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
#pragma GCC diagnostic pop

TEST(SettingsStoreAllocationTest, SteadyStateReadsAndWritesOfExistingKeysDoNotAllocate)
{
    pbtest::TempDir dir;
    eng::SettingsStore store;
    ASSERT_TRUE(store.Open(dir / "settings.db"));
    const std::string longKey(64, 'k');  // beyond any small-string buffer
    const std::string text(40, 'x');
    store.SetInt("score", 0);
    store.SetFloat("volume", 0.0f);
    store.SetString("name", text);
    store.SetInt(longKey, 0);
    store.Flush();
    std::string buffer;
    buffer.reserve(text.size());

    long sum = 0;
    g_counting = true;
    for (int i = 0; i < 200; ++i) {
        store.SetInt("score", i);
        store.SetFloat("volume", static_cast<float>(i) * 0.25f);
        store.SetString("name", std::string_view(text).substr(0, static_cast<std::size_t>(i) % text.size()));
        store.SetInt(longKey, i);
        store.DeleteKey("score");
        store.SetInt("score", -i);
        store.GetStringInto("name", buffer);
        sum += store.GetInt("score") + store.GetInt(longKey) + static_cast<long>(store.GetFloat("volume")) +
               static_cast<long>(buffer.size()) + (store.HasKey("name") ? 1 : 0) +
               (store.HasKey("absent") ? 1 : 0);
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_NE(sum, 0);
    EXPECT_TRUE(store.HasUnflushedChanges());
}
