/*
 * Checks that flushes made under nested holds stay out of the file until the outermost hold ends,
 * by reading the file through a second store while the first is still open.
 */
#include "eng/store/SettingsStore.h"

#include "eng/core/Log.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// What another process would find in the file now.
int OnDisk(const std::filesystem::path& file, const char* key)
{
    eng::SettingsStore reader;
    EXPECT_TRUE(reader.Open(file));
    // -1 stands for a key that is not in the file, as the test stores only 1 and 2.
    return reader.GetInt(key, -1);
}

}  // namespace

TEST(SettingsStoreHoldTest, FlushesUnderAHoldReachTheFileTogetherWhenTheLastHoldEnds)
{
    pbtest::TempDir dir;
    const auto file = dir / "settings.db";
    eng::SettingsStore store;
    ASSERT_TRUE(store.Open(file));
    {
        eng::SettingsStore::FlushHold outer(store);
        store.SetInt("grant", 1);
        store.FlushDurable();
        {
            eng::SettingsStore::FlushHold inner(store);
            store.SetInt("record", 1);
            store.Flush();
        }
        // The inner hold is over but the outer one still counts, so neither the durable nor the
        // plain flush has written anything.
        EXPECT_TRUE(store.FlushesHeld());
        EXPECT_EQ(OnDisk(file, "grant"), -1);
        EXPECT_EQ(OnDisk(file, "record"), -1);
        EXPECT_TRUE(store.HasUnflushedChanges());
    }
    EXPECT_FALSE(store.FlushesHeld());
    EXPECT_FALSE(store.HasUnflushedChanges());
    EXPECT_EQ(OnDisk(file, "grant"), 1);
    EXPECT_EQ(OnDisk(file, "record"), 1);

    // An unmatched release changes nothing; Close ends a hold and flushes.
    store.ReleaseFlushes(true);
    store.HoldFlushes();
    store.SetInt("late", 2);
    store.Close();
    EXPECT_EQ(OnDisk(file, "late"), 2);
}
