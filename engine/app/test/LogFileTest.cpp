/*
 * These tests write through the global log functions into a LogFile and then read the file back
 * from disk to check its text, mode, rotation and thread behaviour. A manual clock supplies the
 * time stamps, so whole lines can be compared. Each writing test closes or destroys the LogFile
 * before it reads the lines.
 */
#include "eng/app/LogFile.h"

#include "TempDir.h"
#include "eng/core/Clock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace eng {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> Lines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The fixture installs its own clock as the current one and removes it in TearDown, because the
// clock is a member and dies with the fixture.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetStderrEnabled(false);
        Clock::SetCurrent(&clock);
    }
    void TearDown() override
    {
        Clock::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }
    pbtest::TempDir dir;
    // The number of seconds is midnight UTC; the 8 h and 123 ms added to it show that the hours
    // and milliseconds reach the stamp.
    ManualClock clock{FromUnixSeconds(1'798'243'200) + 8h + 123ms};  // 2026-12-26T08:00:00.123Z
};

TEST_F(LogFileTest, WritesOneLinePerEntryUntilClosed)
{
    std::unique_ptr<LogFile> file = LogFile::Open(dir / "logs");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Path(), dir / "logs" / "pinbloom.log");
    LogInfo("store", "saved");
    clock.Advance(1500ms);
    // Control characters must come out as visible escapes, or one entry would spread over several
    // lines and the comparison below would find more than two.
    LogWarning("net", "line one\nline two\r\x01");
    file->Close();
    LogError("app", "after close");

    EXPECT_EQ(
        Lines(dir / "logs" / "pinbloom.log"),
        (std::vector<std::string>{"2026-12-26T08:00:00.123Z [info] store: saved",
                                  "2026-12-26T08:00:01.623Z [warning] net: line one\\nline two\\r\\x01"}));
    struct stat info {};
    ASSERT_EQ(::stat((dir / "logs" / "pinbloom.log").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Reopening appends.
    file = LogFile::Open(dir / "logs");
    LogInfo("app", "again");
    file.reset();
    // Two lines from the first opening plus this one; the entry logged after Close is not among
    // them.
    EXPECT_EQ(Lines(dir / "logs" / "pinbloom.log").size(), 3u);
}

TEST_F(LogFileTest, RotationKeepsTheNewestFilesWithinTheLimit)
{
    constexpr std::uint64_t kMaxBytes = 300;
    std::unique_ptr<LogFile> file = LogFile::Open(dir.Path(), "game.log", kMaxBytes, 2);
    ASSERT_NE(file, nullptr);
    // Each line is 48 bytes: six fit in one file.
    for (int i = 0; i < 40; ++i) {
        // Starting at 100 keeps every number three digits wide, so all lines have the same length:
        // 47 characters and a newline. Six lines take 288 bytes, and a seventh would make 336,
        // over the limit of 300.
        LogInfo("test", Str("entry ", 100 + i));
    }
    file->Close();

    EXPECT_EQ(file->RotatedPath(1), dir / "game.1.log");
    std::vector<std::string> kept;
    // Oldest file first, so that the numbers gathered from the three files should rise without a
    // gap.
    for (const fs::path& path : {dir / "game.2.log", dir / "game.1.log", dir / "game.log"}) {
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_LE(fs::file_size(path), kMaxBytes) << path;
        for (const std::string& line : Lines(path)) {
            kept.push_back(line.substr(line.rfind(' ') + 1));
        }
    }
    EXPECT_FALSE(fs::exists(dir / "game.3.log"));
    // The oldest files went; what is kept is the newest run of entries, in order.
    ASSERT_FALSE(kept.empty());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // With 40 entries, 36 fill six files and 4 are in the current one. Two full rotated files
        // and those 4 make 16 kept, so the first is 140 - 16 = 124 and the last 139.
        EXPECT_EQ(kept[i], std::to_string(140 - kept.size() + i));
    }
    EXPECT_EQ(fs::file_size(dir / "game.2.log"), 6u * 48u);
}

TEST_F(LogFileTest, EntriesFromManyThreadsStayWhole)
{
    std::unique_ptr<LogFile> file = LogFile::Open(dir.Path());
    ASSERT_NE(file, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                LogInfo("worker", Str("thread ", t, " entry ", i));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    file.reset();
    const std::vector<std::string> lines = Lines(dir / "pinbloom.log");
    ASSERT_EQ(lines.size(), 800u);
    for (const std::string& line : lines) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; a line broken into by another thread would fail it or the count above.
        ASSERT_EQ(line.rfind("2026-12-26T08:00:00.123Z [info] worker: thread ", 0), 0u) << line;
    }
}

TEST_F(LogFileTest, UnusableLocationGivesNullAndALogLine)
{
    // Three ways to fail: a regular file where the folder should be, a name that leads out of the
    // folder, and a directory that already has the log's name. Each must add one log entry.
    std::ofstream(dir / "blocker") << "x";
    LogCapture capture;
    EXPECT_EQ(LogFile::Open(dir / "blocker"), nullptr);
    EXPECT_EQ(LogFile::Open(dir.Path(), "../escape.log"), nullptr);
    fs::create_directory(dir / "pinbloom.log");
    EXPECT_EQ(LogFile::Open(dir.Path()), nullptr);
    EXPECT_EQ(capture.Entries().size(), 3u);
}

}  // namespace
}  // namespace eng
