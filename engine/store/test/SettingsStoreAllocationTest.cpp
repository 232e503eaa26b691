/*
 * Warms a store with four keys, then overwrites, deletes and reads them for 200 rounds, and
 * expects the heap allocation count to stay where it was.
 */
#include "eng/store/SettingsStore.h"

#include "AllocationCounter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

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
    // Reserved outside the counted stretch, since GetStringInto fills it with up to 39 characters
    // (i % 40).
    std::string buffer;
    buffer.reserve(text.size());

    long sum = 0;
    const long before = pbtest::AllocationCount();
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
    EXPECT_EQ(pbtest::AllocationCount() - before, 0);
    // The two integers cancel out (-i + i), so the sum comes from the volume, the string lengths
    // and 1 per round for "name", which makes at least 200.
    EXPECT_NE(sum, 0);
    EXPECT_TRUE(store.HasUnflushedChanges());
}
