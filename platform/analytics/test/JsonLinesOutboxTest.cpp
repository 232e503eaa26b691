/*
 * Tests the outbox that appends JSON records to files in one folder, under a sequence that
 * continues across runs. The tests write through one outbox, flush or destroy it, and read the
 * files back with ReadLines. The last one forks a real writer process, kills it and compares what
 * it had acknowledged over a pipe with what survived on disk.
 */
#include "platform/analytics/JsonLinesOutbox.h"

#include "eng/core/Log.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>

namespace {

using Platform::Durability;
using Platform::JsonLinesOutbox;

class JsonLinesOutboxTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetStderrEnabled(false); }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }

    std::filesystem::path Folder() const { return m_dir / "analytics"; }

    pbtest::TempDir m_dir;
    eng::LogCapture m_log;
};

TEST_F(JsonLinesOutboxTest, LinesCarryARisingSequenceAndTheInstallIdAcrossRuns)
{
    std::string installId;
    {
        auto outbox = JsonLinesOutbox::Open(Folder());
        ASSERT_TRUE(outbox);
        installId = outbox->InstallId();
        EXPECT_TRUE(outbox->Append("a.jsonl", {{"name", "one"}}, Durability::Buffered));
        EXPECT_TRUE(outbox->Append("b.jsonl", {{"name", "two"}}, Durability::Synced));
        // A name that leads out of the folder is refused and uses up no number: the acknowledged
        // sequence is 2 below, and the next run's record gets 3.
        EXPECT_FALSE(outbox->Append("../escape.jsonl", {{"name", "x"}}, Durability::Synced));
        outbox->Flush();
        EXPECT_EQ(outbox->AcknowledgedSeq(), 2u);
    }
    {
        auto outbox = JsonLinesOutbox::Open(Folder());
        ASSERT_TRUE(outbox);
        EXPECT_EQ(outbox->InstallId(), installId);
        // No Flush here: the record has to reach the file through the outbox's destruction at the
        // end of this scope.
        outbox->Append("a.jsonl", {{"name", "three"}}, Durability::Buffered);
    }
    const auto a = JsonLinesOutbox::ReadLines(Folder() / "a.jsonl");
    const auto b = JsonLinesOutbox::ReadLines(Folder() / "b.jsonl");
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 1u);
    // The time is read back from the line because it differs on every run; the rest must match
    // exactly, with the keys in alphabetical order.
    EXPECT_EQ(a[0].dump(), "{\"install\":\"" + installId + "\",\"name\":\"one\",\"seq\":1,\"t\":" +
                               std::to_string(a[0]["t"].get<std::int64_t>()) + "}");
    // One sequence is shared by all files of the folder: a.jsonl holds 1 and 3, b.jsonl holds 2.
    EXPECT_EQ(b[0]["seq"], 2);
    EXPECT_EQ(a[1]["seq"], 3);
    EXPECT_EQ(a[1]["name"], "three");
    struct stat info {};
    ASSERT_EQ(::stat((Folder() / "a.jsonl").c_str(), &info), 0);
    // The mask keeps the permission bits alone; only the owner may read or write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(JsonLinesOutboxTest, BufferedRecordsAreDroppedAtTheBoundButSyncedOnesAreKept)
{
    JsonLinesOutbox::Options options;
    // With no room for pending records, the very first buffered append is already over the bound,
    // so the outcome does not depend on how fast the outbox writes.
    options.maxPendingRecords = 0;
    auto outbox = JsonLinesOutbox::Open(Folder(), options);
    ASSERT_TRUE(outbox);
    EXPECT_FALSE(outbox->Append("a.jsonl", {{"n", 1}}, Durability::Buffered));
    EXPECT_TRUE(outbox->Append("a.jsonl", {{"n", 2}}, Durability::Synced));
    outbox->Flush();
    EXPECT_EQ(outbox->DroppedCount(), 1u);
    EXPECT_EQ(JsonLinesOutbox::ReadLines(Folder() / "a.jsonl").size(), 1u);
}

// A writer process killed at a random moment keeps every line it had
// acknowledged; the torn line it may leave is cut off at the next start and the
// sequence goes on above everything that survived.
TEST_F(JsonLinesOutboxTest, AWriterKilledMidBatchLosesNothingAcknowledged)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must never return from this block, or a second copy of the test run would go on;
    // it leaves only by _exit or the kill.
    if (child == 0) {
        ::close(pipeFds[0]);
        auto outbox = JsonLinesOutbox::Open(Folder());
        if (!outbox) {
            ::_exit(2);
        }
        const int out = pipeFds[1];
        for (int i = 0;; ++i) {
            // Records 0, 7, 14 and so on are synced and the six between them buffered, so the kill
            // can land in a batch that mixes both.
            const Durability durability = i % 7 == 0 ? Durability::Synced : Durability::Buffered;
            outbox->Append("events.jsonl", {{"i", i}, {"pad", std::string(200, 'x')}}, durability,
                           [out](std::uint64_t seq) {
                               // Eight bytes are far below the pipe's atomic write size, so the
                               // parent never sees half a number.
                               if (::write(out, &seq, sizeof(seq)) != sizeof(seq)) {
                                   ::_exit(3);
                               }
                           });
            if (i % 64 == 0) {
                ::usleep(100);
            }
        }
    }
    ::close(pipeFds[1]);
    std::set<std::uint64_t> acknowledged;
    pollfd readable{pipeFds[0], POLLIN, 0};
    // Stops at 500 acknowledgements, or when none arrives for ten seconds.
    while (acknowledged.size() < 500 && ::poll(&readable, 1, 10000) > 0) {
        std::uint64_t seq = 0;
        // If the child dies early, read returns 0 and the loop ends. That works only because the
        // parent has closed its own copy of the write end.
        if (::read(pipeFds[0], &seq, sizeof(seq)) != sizeof(seq)) {
            break;
        }
        acknowledged.insert(seq);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    // Checked only after the child is killed and reaped, since a failed assertion returns at once
    // and would leave it running.
    ASSERT_GE(acknowledged.size(), 500u);

    // As if the kill had landed inside a write.
    {
        // The line has no closing brace or newline. Its huge number would show up in the sequence
        // check below if the reopened outbox counted it.
        std::ofstream torn(Folder() / "events.jsonl", std::ios::app | std::ios::binary);
        torn << "{\"seq\":999999999,\"t\":1,\"ins";
    }
    std::set<std::uint64_t> kept;
    auto outbox = JsonLinesOutbox::Open(Folder());
    ASSERT_TRUE(outbox);
    EXPECT_TRUE(m_log.Contains("Cut a torn last line"));
    std::uint64_t highest = 0;
    for (const auto& line : JsonLinesOutbox::ReadLines(Folder() / "events.jsonl")) {
        kept.insert(line["seq"].get<std::uint64_t>());
        highest = std::max(highest, line["seq"].get<std::uint64_t>());
    }
    // The check runs one way only: the file may also hold records whose acknowledgement was never
    // read from the pipe.
    for (std::uint64_t seq : acknowledged) {
        ASSERT_TRUE(kept.contains(seq)) << seq;
    }
    EXPECT_FALSE(kept.contains(999999999u));
    outbox->Append("events.jsonl", {{"after", true}}, Durability::Synced);
    outbox->Flush();
    const auto lines = JsonLinesOutbox::ReadLines(Folder() / "events.jsonl");
    EXPECT_EQ(lines.back()["seq"].get<std::uint64_t>(), highest + 1);
}

}  // namespace
