/*
 * Tests the event queue on real files in a temporary folder: order and duplicates across a reopen,
 * dropping at capacity, recovery from a damaged file, file permissions and links, and text that
 * looks like SQL. Events go in through Push and are checked through Peek and Count. Where a file
 * is opened a second time, the first queue lives in an inner block, so that it is closed before
 * the file is reopened or moved.
 */
#include "platform/backend/BackendEventQueue.h"

#include "TempDir.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <regex>

#include <fstream>
#include <string>

namespace {

class BackendEventQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The setting belongs to the log as a whole, not to this fixture, so the former value is
        // kept for TearDown to put back.
        m_stderr = eng::Log::StderrEnabled();
        eng::Log::SetStderrEnabled(false);
    }
    void TearDown() override { eng::Log::SetStderrEnabled(m_stderr); }

    pbtest::TempDir dir;
    bool m_stderr = true;
};

TEST_F(BackendEventQueueTest, KeepsEventsInOrderAcrossReopenUntilRemoved)
{
    const auto file = dir.Path() / "events.db";
    {
        Platform::BackendEventQueue queue;
        ASSERT_TRUE(queue.Open(file));
        EXPECT_TRUE(queue.Push("a", R"({"n":1})"));
        EXPECT_TRUE(queue.Push("b", R"({"n":2})"));
        EXPECT_TRUE(queue.Push("a", R"({"n":3})"));  // a repeated id is ignored
        EXPECT_TRUE(queue.Push("c", R"({"n":4})"));
        EXPECT_EQ(queue.Count(), 3u);
    }
    Platform::BackendEventQueue queue;
    ASSERT_TRUE(queue.Open(file));
    auto entries = queue.Peek(2);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].eventId, "a");
    // The first payload pushed under this id survives; the repeat with n = 3 did not replace it,
    // although Push returned true.
    EXPECT_EQ(entries[0].payload, R"({"n":1})");
    EXPECT_EQ(entries[1].eventId, "b");
    // Peek leaves entries in the queue. They are removed by sequence number, not by event id.
    EXPECT_TRUE(queue.Remove({entries[0].sequence, entries[1].sequence}));
    entries = queue.Peek(10);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].eventId, "c");
    EXPECT_EQ(queue.Count(), 1u);
}

TEST_F(BackendEventQueueTest, FullQueueDropsTheOldestWithALogLine)
{
    eng::LogCapture log;
    Platform::BackendEventQueue queue;
    ASSERT_TRUE(queue.Open(dir.Path() / "events.db", 3));
    for (const char* id : {"1", "2", "3", "4", "5"}) {
        ASSERT_TRUE(queue.Push(id, "{}"));
    }
    // With room for 3, pushing "4" drops "1" and pushing "5" drops "2". Push still returns true
    // when it has to drop.
    EXPECT_EQ(queue.Count(), 3u);
    EXPECT_EQ(queue.DroppedCount(), 2u);
    EXPECT_EQ(log.Count("Backend event queue is full (3 events)"), 2u);
    const auto entries = queue.Peek(10);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].eventId, "3");
    EXPECT_EQ(entries[2].eventId, "5");
}

TEST_F(BackendEventQueueTest, UnreadableFileIsMovedAsideAndAFreshQueueStarts)
{
    const auto file = dir.Path() / "events.db";
    std::ofstream(file) << "this is not a database, just some text that is long enough to matter";
    eng::LogCapture log;
    Platform::BackendEventQueue queue;
    // False says that the existing file could not be used, not that there is no queue: it is open
    // and takes events.
    EXPECT_FALSE(queue.Open(file));
    EXPECT_TRUE(log.Contains("moved aside"));
    EXPECT_TRUE(queue.IsOpen());
    EXPECT_TRUE(queue.Push("x", "{}"));
    EXPECT_EQ(queue.Count(), 1u);
    bool asideFound = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        asideFound = asideFound || std::regex_match(entry.path().filename().string(),
                                                    std::regex(R"(events\.db\.corrupt-\d{8}-\d{6})"));
    }
    EXPECT_TRUE(asideFound) << "the naming of every kept-aside file";
}

TEST_F(BackendEventQueueTest, FilesAreOwnerOnlyAndALinkIsKeptNotFollowed)
{
    const auto file = dir.Path() / "events.db";
    {
        Platform::BackendEventQueue queue;
        ASSERT_TRUE(queue.Open(file));
        ASSERT_TRUE(queue.Push("kept", "{}"));
        // The empty suffix is the database itself. The -wal and -shm files are SQLite's side files
        // for an open database, so this check has to run while the queue is still open.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const auto part = std::filesystem::path(file).concat(suffix);
            ASSERT_TRUE(std::filesystem::exists(part)) << part;
            EXPECT_EQ(std::filesystem::status(part).permissions() &
                          (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                      std::filesystem::perms::none)
                << part;
        }
    }
    const auto target = dir.Path() / "elsewhere.db";
    // Only the main file is moved, so the first queue must be closed by now and its event must be
    // in that file for the last check to hold.
    std::filesystem::rename(file, target);
    std::filesystem::create_symlink(target, file);
    eng::LogCapture log;
    Platform::BackendEventQueue queue;
    EXPECT_FALSE(queue.Open(file));
    EXPECT_TRUE(queue.IsOpen()) << "in memory";
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_FALSE(log.Contains("moved aside"));
    // Puts the real file back in its old place, to show that the refused open left the stored
    // event alone.
    queue.Close();
    std::filesystem::remove(file);
    std::filesystem::rename(target, file);
    ASSERT_TRUE(queue.Open(file));
    EXPECT_EQ(queue.Count(), 1u) << "the old events are still there";
}

TEST_F(BackendEventQueueTest, EventTextIsStoredAsDataNeverAsSql)
{
    Platform::BackendEventQueue queue;
    ASSERT_TRUE(queue.Open(dir.Path() / "events.db"));
    // Pasted into a statement, the quote would end the string and the rest would run as SQL; the
    // next Push could then find no table.
    const std::string hostile = "x'); DROP TABLE events; --";
    ASSERT_TRUE(queue.Push(hostile, hostile));
    ASSERT_TRUE(queue.Push("next", "{}"));
    const auto entries = queue.Peek(10);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].eventId, hostile);
    EXPECT_EQ(entries[0].payload, hostile);
}

}  // namespace
