/*
 * Drives a settings store through writing, flushing, closing and reopening, and judges it by what
 * comes back, what it logs and what is left on disk. The fixture gives a test its own temporary
 * folder and log capture. A raw SQLite connection looks at the table from outside, takes locks
 * against the store and plants rows the store would not write itself. The tests of damaged and
 * blocked files run a table of cases, each in a fresh folder: spoil or block the file, open it,
 * then open it once more to see that a normal start follows.
 */
#include "eng/store/SettingsStore.h"

#include "eng/core/Log.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A second, raw connection to a store's file, to look at or lock what is on disk.
class RawConnection {
public:
    explicit RawConnection(const fs::path& file)
    {
        EXPECT_EQ(sqlite3_open(file.c_str(), &m_db), SQLITE_OK);
        // Waits up to two seconds for a lock held elsewhere instead of failing at once with a busy
        // error.
        sqlite3_busy_timeout(m_db, 2000);
    }
    // Closing rolls back a transaction that is still open, which the locked-file case below relies
    // on to drop its lock and its uncommitted row.
    ~RawConnection() { sqlite3_close(m_db); }
    // A copy would close the same handle twice.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void Exec(const char* sql)
    {
        EXPECT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    // Gives -1 when the query yields no row, so a missing table cannot pass for an empty one: the
    // prepare then fails, the statement stays null and the step returns an error.
    std::int64_t Count()
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT count(*) FROM settings", -1, &statement, nullptr);
        const std::int64_t n =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return n;
    }

private:
    sqlite3* m_db = nullptr;
};

// A missing file also gives an empty string, so callers that care about the difference check for
// the file first.
std::string FileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file on
    // return. Earlier content is replaced.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Counts errors only, so that tests can allow other log lines and still pin the exact number of
// failures reported.
std::size_t ErrorCount(const eng::LogCapture& log)
{
    std::size_t n = 0;
    for (const auto& entry : log.Entries()) {
        n += entry.kind == eng::LogKind::Error ? 1 : 0;
    }
    return n;
}

// A store of many pages, checkpointed into its main file.
void MakeLargeStore(const fs::path& file)
{
    eng::SettingsStore store;
    ASSERT_TRUE(store.Open(file));
    // 300 values of 200 characters take at least 60,000 bytes, so both cutting the file in half
    // and writing at offset 12288 hit the inside of the file.
    for (int i = 0; i < 300; ++i) {
        store.SetString(eng::Str("key", i), std::string(200, static_cast<char>('a' + i % 26)));
    }
}

// Stderr logging is off during a test because many of them provoke errors on purpose, and it is
// turned on again for whatever runs next.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetStderrEnabled(false); }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }

    // Must be declared before m_file, whose initializer uses it.
    pbtest::TempDir m_dir;
    // In a folder that does not exist yet: Open creates it.
    fs::path m_file = m_dir / "profile" / "settings.db";
    // Outlives the stores, which are locals of the test bodies, so what they log while being
    // destroyed is captured too.
    eng::LogCapture m_log;
};

}  // namespace

// Writes with one store, lets its destructor flush, and reads with a second. The defaults passed
// to the getters differ from the stored values, so a lost key cannot look like a correct read.
TEST_F(SettingsStoreTest, EveryKindRoundTripsAcrossReopen)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<std::string, int>> ints = {{"min", std::numeric_limits<std::int32_t>::min()},
                                                           {"max", std::numeric_limits<std::int32_t>::max()},
                                                           {"zero", 0},
                                                           {"minus", -1}};
    const std::vector<std::pair<std::string, float>> floats = {
        {"negativeZero", -0.0f},
        {"inf", std::numeric_limits<float>::infinity()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"big", std::numeric_limits<float>::max()},
        {"tenth", 0.1f},
        {"nan", kNaN}};
    // The explicit length 4 keeps both zero bytes of "zeros"; from the bare literal the string
    // would end after the "a".
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"zeros", std::string("a\0b\0", 4)},
        {"unicode", "m\xc3\xbcnze \xf0\x9f\x8c\xb8"},
        {"long", std::string(100000, 'x')}};
    {
        eng::SettingsStore store;
        ASSERT_TRUE(store.Open(m_file));
        for (const auto& [key, value] : ints) {
            store.SetInt(key, value);
        }
        for (const auto& [key, value] : floats) {
            store.SetFloat(key, value);
        }
        for (const auto& [key, value] : strings) {
            store.SetString(key, value);
        }
        store.SetInt("swapped", 5);
        store.Flush();
        store.SetString("swapped", "now text");  // replaces a flushed value of another kind
        store.SetInt("gone", 1);
        store.Flush();
        // "gone" is already a row in the file, so this delete has to reach the disk, while
        // "neverThere" has no row to remove.
        store.DeleteKey("gone");
        store.DeleteKey("neverThere");
        store.SetInt("deletedThenSet", 1);
        store.DeleteKey("deletedThenSet");
        // Set, delete and set again with no flush between them: the last call must win.
        store.SetInt("deletedThenSet", 2);
    }  // the destructor flushes

    eng::SettingsStore store;
    ASSERT_TRUE(store.Open(m_file));
    for (const auto& [key, value] : ints) {
        EXPECT_EQ(store.GetInt(key, 42), value) << key;
    }
    for (const auto& [key, value] : floats) {
        const float read = store.GetFloat(key, 42.0f);
        // NaN compares unequal even to itself, so it needs its own check.
        if (std::isnan(value)) {
            EXPECT_TRUE(std::isnan(read)) << key;
        } else {
            // Compares the bits because == would accept 0.0f in place of -0.0f.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(value)) << key;
        }
    }
    for (const auto& [key, value] : strings) {
        EXPECT_EQ(store.GetString(key, "default"), value) << key;
        EXPECT_EQ(store.GetInt(key, 7), 7) << "a string reads as the int default";
    }
    EXPECT_EQ(store.GetString("swapped"), "now text");
    // The earlier int 5 must be gone entirely, not still readable beside the text that replaced
    // it.
    EXPECT_EQ(store.GetInt("swapped", -3), -3);
    EXPECT_EQ(store.GetFloat("max", 2.5f), 2.5f) << "an int reads as the float default";
    EXPECT_EQ(store.GetString("tenth", "d"), "d") << "a float reads as the string default";
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetInt("gone", 9), 9);
    EXPECT_EQ(store.GetInt("deletedThenSet"), 2);
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_FALSE(store.HasKey("neverThere"));
    EXPECT_TRUE(m_log.Entries().empty());
}

// "a" and "b" are already in the file when DeleteAll runs, and "c" is set after it but saved by
// the same closing flush. Were the wipe applied after the pending write, "c" would be lost.
TEST_F(SettingsStoreTest, DeleteAllPersistsAndLaterWritesSurviveIt)
{
    {
        eng::SettingsStore store;
        ASSERT_TRUE(store.Open(m_file));
        store.SetInt("a", 1);
        store.SetString("b", "two");
        store.Flush();
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
        store.SetInt("c", 3);
    }
    eng::SettingsStore store;
    ASSERT_TRUE(store.Open(m_file));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetInt("c"), 3);
    store.Close();
    // Counts the rows from outside, to show that the deleted ones have left the table and are not
    // merely hidden by the store. Only "c" remains.
    EXPECT_EQ(RawConnection(m_file).Count(), 1);
}

TEST_F(SettingsStoreTest, HostileKeysAreStoredAsTheyAre)
{
    // Mixes SQL quoting, parameter markers, wildcards, the empty key, a zero byte and a very long
    // key. "a", "A", "a " and "a\0b" differ only in case, a trailing space or what follows a zero
    // byte, and must stay four separate keys.
    const std::vector<std::string> keys = {"'; DROP TABLE settings; --",
                                           "\"quoted\" 'and' `ticked`",
                                           "semi;colon",
                                           "?1 :name @x $y",
                                           "",
                                           "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87 \xf0\x9f\x8e\xaf",
                                           std::string("a\0b", 3),
                                           "a",
                                           "A",
                                           "a ",
                                           "%_*",
                                           std::string(5000, 'k')};
    {
        eng::SettingsStore store;
        ASSERT_TRUE(store.Open(m_file));
        for (const std::string& key : keys) {
            store.SetString(key, "value of " + key);
        }
    }
    eng::SettingsStore store;
    ASSERT_TRUE(store.Open(m_file));
    for (const std::string& key : keys) {
        EXPECT_EQ(store.GetString(key), "value of " + key) << key;
    }
    // This two-byte key lies between the stored "a" and "a\0b". Finding it would mean that keys
    // are compared only up to a zero byte or by prefix.
    EXPECT_FALSE(store.HasKey(std::string_view("a\0", 2)));
    store.Close();
    // One row per key shows that no two of them were merged.
    EXPECT_EQ(RawConnection(m_file).Count(), static_cast<std::int64_t>(keys.size()));
}

TEST_F(SettingsStoreTest, UnflushedWritesReadBackAtOnceAndOnlyThoseDieInACrash)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child ends by signal or _exit on every path, so it never returns into the test runner or
    // runs the fixture's destructors, which belong to the parent.
    if (child == 0) {
        eng::SettingsStore store;
        bool ok = store.Open(m_file);
        store.SetInt("kept", 1);
        store.SetString("text", "flushed");
        store.Flush();
        // Leaves one overwrite, one new key and one delete unflushed. The parent expects all three
        // to be undone.
        store.SetInt("kept", 2);
        store.SetInt("lost", 3);
        store.DeleteKey("text");
        ok = ok && store.GetInt("kept") == 2 && store.GetInt("lost") == 3 && !store.HasKey("text") &&
             store.HasUnflushedChanges();
        if (!ok) {
            _exit(1);
        }
        // SIGKILL cannot be caught and runs no destructors, so the store gets no chance to flush
        // on its way out.
        raise(SIGKILL);
        // Reached only if raise fails. The parent then sees a normal exit, and its WIFSIGNALED
        // check fails.
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed its own checks, exit " << WEXITSTATUS(status);

    eng::SettingsStore store;
    ASSERT_TRUE(store.Open(m_file));
    EXPECT_EQ(store.GetInt("kept"), 1);
    EXPECT_EQ(store.GetString("text"), "flushed");
    EXPECT_FALSE(store.HasKey("lost"));
    EXPECT_TRUE(m_log.Entries().empty());
}

TEST_F(SettingsStoreTest, UnchangedWritesMarkNothingAndAFailedFlushIsRetried)
{
    eng::SettingsStore store;
    ASSERT_TRUE(store.Open(m_file));
    store.SetInt("a", 1);
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("zero", 0.0f);
    store.SetString("s", "text");
    store.Flush();
    EXPECT_FALSE(store.HasUnflushedChanges());
    store.SetInt("a", 1);
    // A plain float comparison would call this a change, because NaN is not equal to NaN.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetString("s", "text");
    store.DeleteKey("missing");
    EXPECT_FALSE(store.HasUnflushedChanges());
    // The opposite trap: -0.0f == 0.0f is true, so comparing by value would miss this change.
    store.SetFloat("zero", -0.0f);
    EXPECT_TRUE(store.HasUnflushedChanges()) << "-0 is a different value";
    store.Flush();

    RawConnection other(m_file);
    other.Exec("BEGIN IMMEDIATE");  // holds the write lock
    store.SetInt("a", 1);
    store.Flush();  // nothing to write: never waits for the lock
    EXPECT_TRUE(m_log.Entries().empty());

    // Both flushes below fail against the lock. The first logs the error and the second only
    // raises the count, which gives the 2 in the message checked after the rollback.
    store.SetInt("a", 2);
    store.Flush();
    store.Flush();
    EXPECT_EQ(ErrorCount(m_log), 1u) << "a failure is logged once, not at every retry";
    EXPECT_EQ(m_log.Count(m_file.string()), 1u);
    EXPECT_TRUE(store.HasUnflushedChanges());
    EXPECT_EQ(store.GetInt("a"), 2);

    other.Exec("ROLLBACK");
    store.Flush();
    EXPECT_FALSE(store.HasUnflushedChanges());
    EXPECT_TRUE(m_log.Contains("after 2 failed attempt"));

    // A second streak of the same kind is only counted, and summed up at Close.
    other.Exec("BEGIN IMMEDIATE");
    // The value changes in every round (10, 11, 12), and each durable flush fails on the lock,
    // adding three failures to the two before.
    for (int i = 0; i < 3; ++i) {
        store.SetInt("a", 10 + i);
        store.FlushDurable();
    }
    other.Exec("ROLLBACK");
    store.Flush();
    EXPECT_EQ(ErrorCount(m_log), 1u);
    EXPECT_EQ(m_log.Count("failed attempt"), 1u) << "no pair of lines per streak";
    // Taken after the second streak has ended, so the one entry added from here on is the summary
    // written by Close.
    const std::size_t before = m_log.Entries().size();
    store.SetInt("a", 2);
    store.FlushDurable();
    store.Close();
    ASSERT_EQ(m_log.Entries().size(), before + 1);
    // Two failures in the first streak and three in the second make 5. The successful flushes are
    // not counted.
    EXPECT_TRUE(m_log.Contains("5 flushes of settings file")) << m_log.Entries().back().message;
    eng::SettingsStore reopened;
    ASSERT_TRUE(reopened.Open(m_file));
    EXPECT_EQ(reopened.GetInt("a"), 2);
}

// Each case spoils the file in its own way. Open must still succeed with an empty store on disk,
// keep the old content under a new name and report it in a single error line.
TEST_F(SettingsStoreTest, UnusableFileIsMovedAsideAndAFreshStoreWorks)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        bool moved;
    };
    const std::vector<Case> cases = {
        {"random bytes with a junk WAL",
         [](const fs::path& file) {
             // The fixed seed gives the same junk on every run.
             std::mt19937 random(7);
             std::string bytes(8192, '\0');
             for (char& c : bytes) {
                 c = static_cast<char>(random());
             }
             WriteBytes(file, bytes);
             // += adds to the file name, where / would add a folder, and it works on a copy, so
             // file itself is unchanged.
             WriteBytes(fs::path(file) += "-wal", bytes.substr(0, 100));
         },
         true},
        {"truncated database",
         [](const fs::path& file) {
             MakeLargeStore(file);
             // The extra 100 bytes make the cut fall inside a page, as a database file is a whole
             // number of pages: 81920 bytes, for example, become 41060.
             fs::resize_file(file, fs::file_size(file) / 2 + 100);
         },
         true},
        {"a damaged page inside a sound header",
         [](const fs::path& file) {
             MakeLargeStore(file);
             std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
             // Offset 12288 is well past the header at the start of the file, which stays intact.
             // Opening for both reading and writing keeps the rest of the content.
             out.seekp(3 * 4096);
             out << std::string(16, '\xff');
         },
         true},
        {"a folder in its place",
         [](const fs::path& file) { fs::create_directories(fs::path(file) / "inside"); }, true},
        {"an empty file", [](const fs::path& file) { WriteBytes(file, ""); }, true},
    };
    // regex_match needs the whole name to fit, so a WAL moved along with the file, which ends in
    // "-wal", is not counted as a second copy.
    const std::regex asideName(R"(settings\.db\.corrupt-\d{8}-\d{6})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pbtest::TempDir dir;
        const fs::path file = dir / "settings.db";
        c.spoil(file);
        // A folder has no bytes to compare, so it gets an empty string here and is skipped in the
        // content check below.
        const std::string before = fs::is_regular_file(file) ? FileBytes(file) : "";
        const fs::path wal = fs::path(file) += "-wal";
        const std::string walBefore = fs::exists(wal) ? FileBytes(wal) : "";
        // MakeLargeStore and the earlier cases share this capture, so it is emptied to count only
        // what this Open logs.
        m_log.Clear();

        eng::SettingsStore store;
        ASSERT_TRUE(store.Open(file));
        EXPECT_TRUE(store.IsOnDisk());
        // MakeLargeStore writes "key1", so finding it here would mean that the damaged file is
        // still in use.
        EXPECT_FALSE(store.HasKey("key1"));
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            if (std::regex_match(entry.path().filename().string(), asideName)) {
                aside.push_back(entry.path());
            }
        }
        const auto entries = m_log.Entries();
        if (!c.moved) {
            EXPECT_TRUE(aside.empty());
            EXPECT_TRUE(entries.empty());
        } else {
            // Must stop the test on failure, because aside[0] and entries[0] are read below.
            ASSERT_EQ(aside.size(), 1u);
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].kind, eng::LogKind::Error);
            EXPECT_EQ(entries[0].channel, "store");
            EXPECT_EQ(entries[0].message.find('\n'), std::string::npos) << "one line";
            EXPECT_NE(entries[0].message.find(aside[0].string()), std::string::npos) << entries[0].message;
            if (fs::is_regular_file(aside[0])) {
                EXPECT_EQ(FileBytes(aside[0]), before) << "the old file is kept as it was";
            }
        }
        if (!walBefore.empty()) {
            EXPECT_EQ(FileBytes(fs::path(aside[0]) += "-wal"), walBefore)
                << "the WAL goes with it, untouched";
        }

        store.SetInt("fresh", 11);
        store.Close();
        // Opens the same object again after Close, which also shows that the fresh file was really
        // written.
        ASSERT_TRUE(store.Open(file));
        EXPECT_EQ(store.GetInt("fresh"), 11);
        EXPECT_EQ(m_log.Entries().size(), entries.size()) << "the fresh store opens cleanly";
    }
}

// Sets or clears the immutable flag (what `chattr +i` sets), which holds even
// for root; false where the file system or the rights do not allow it.
bool SetImmutable(const fs::path& file, bool on)
{
    // Read-only access is enough for the flag calls, and an immutable file could not be opened for
    // writing when the flag has to be cleared.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    // Reads the current flags first, so that setting or clearing this one leaves the others as
    // they were.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// Sorted because a directory iterator returns entries in no particular order.
std::vector<std::string> FolderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Unlike a damaged file, a sound one that cannot be written must stay in place. Open returns
// false, changes live in memory for this run only, and once the obstacle is gone a normal start
// finds the old values.
TEST_F(SettingsStoreTest, SoundFileThatCannotBeWrittenIsKeptAndItsValuesServeThisRun)
{
    struct Case {
        const char* name;
        // Makes the file unwritable; returns false when this machine cannot.
        std::function<bool(const fs::path& file, std::unique_ptr<RawConnection>& holder)> block;
        std::function<void(const fs::path& file)> unblock;
        // Whether this run still sees the saved values.
        bool readsValues;
    };
    const std::vector<Case> cases = {
        {"read-only (immutable) file", [](const fs::path& file, auto&) { return SetImmutable(file, true); },
         [](const fs::path& file) { SetImmutable(file, false); }, true},
        {"locked by another connection",
         [](const fs::path& file, auto& holder) {
             // The connection is handed out through holder, so the lock lasts beyond this function
             // until the test resets it.
             holder = std::make_unique<RawConnection>(file);
             holder->Exec("PRAGMA locking_mode=EXCLUSIVE");
             holder->Exec("BEGIN EXCLUSIVE");
             // Never committed, so the row disappears when the connection closes.
             holder->Exec("INSERT OR REPLACE INTO settings VALUES('other', 0, 1)");
             return true;
         },
         [](const fs::path&) {}, true},
        {"a symbolic link to a store",
         [](const fs::path& file, auto&) {
             // The store moves to a ".target" name and a link takes its place. The path still
             // leads to a sound store, yet the values are expected not to be read through it.
             fs::rename(file, fs::path(file) += ".target");
             fs::create_symlink(fs::path(file) += ".target", file);
             return true;
         },
         [](const fs::path& file) {
             // Removes the link only, not the store it points to, which then gets its old name
             // back.
             fs::remove(file);
             fs::rename(fs::path(file) += ".target", file);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pbtest::TempDir dir;
        const fs::path file = dir / "settings.db";
        {
            eng::SettingsStore store;
            ASSERT_TRUE(store.Open(file));
            store.SetInt("level", 42);
            store.SetString("name", "kept");
        }
        std::unique_ptr<RawConnection> holder;
        if (!c.block(file, holder)) {
            std::cout << "[ SKIPPED  ] " << c.name << ": not possible on this machine\n";
            continue;
        }
        // Read after blocking, so the later comparison covers just what the store does. For the
        // link case these are the bytes of the target.
        const std::string bytesBefore = FileBytes(file);
        m_log.Clear();
        {
            eng::SettingsStore store;
            EXPECT_FALSE(store.Open(file));
            EXPECT_FALSE(store.IsOnDisk());
            ASSERT_EQ(ErrorCount(m_log), 1u);
            EXPECT_TRUE(m_log.Contains("changes will not be saved")) << m_log.Entries()[0].message;
            EXPECT_FALSE(m_log.Contains("corrupt"));
            EXPECT_EQ(store.GetInt("level"), c.readsValues ? 42 : 0);
            // Writes must still work for this run. The value 1 differs from the saved 42, so the
            // last open shows whether it leaked into the file.
            store.SetInt("level", 1);
            EXPECT_EQ(store.GetInt("level"), 1);
        }
        // Checked after the store is destroyed, so a write during its closing flush would be
        // noticed as well.
        EXPECT_EQ(FileBytes(file), bytesBefore) << "the file is kept as it was";
        for (const std::string& name : FolderNames(dir.Path())) {
            EXPECT_EQ(name.find("corrupt"), std::string::npos) << "nothing is moved aside: " << name;
        }
        // The other connection has to close before the file is opened again, as it still holds the
        // lock.
        holder.reset();
        c.unblock(file);

        m_log.Clear();
        eng::SettingsStore store;
        ASSERT_TRUE(store.Open(file)) << "a normal start after it";
        EXPECT_EQ(store.GetInt("level"), 42) << "the old progress is there";
        EXPECT_EQ(store.GetString("name"), "kept");
        EXPECT_TRUE(m_log.Entries().empty());
    }
}

TEST_F(SettingsStoreTest, FilesAreOwnerOnlyAndFlushedValuesNeedNoDiskSyncToSurviveAKill)
{
    {
        eng::SettingsStore store;
        ASSERT_TRUE(store.Open(m_file));
        store.SetInt("a", 1);
        store.Flush();
        // Checked while the store is open, because SQLite normally removes the "-wal" and "-shm"
        // files when the last connection closes.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const fs::path part = fs::path(m_file) += suffix;
            ASSERT_TRUE(fs::exists(part)) << part;
            EXPECT_EQ(fs::status(part).permissions() & (fs::perms::group_all | fs::perms::others_all),
                      fs::perms::none)
                << part;
        }
    }
    // An older file readable by others is restricted when opened.
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    eng::SettingsStore store;
    ASSERT_TRUE(store.Open(m_file));
    EXPECT_EQ(fs::status(m_file).permissions() & fs::perms::others_all, fs::perms::none);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_TRUE(m_log.Entries().empty());
}

TEST_F(SettingsStoreTest, ALongRunOfFlushesKeepsTheLogSmallAndEveryValue)
{
    eng::SettingsStore store;
    ASSERT_TRUE(store.Open(m_file));
    // Without checkpoints this would leave about 25 MB of log.
    for (int i = 0; i < 3000; ++i) {
        // The 100 keys are reused, so each ends with the last i that maps to it: 2999 for key99
        // and 2900 for key0.
        store.SetInt(eng::Str("key", i % 100), i);
        store.Flush();
    }
    // Measured before Close, while the log is still in use.
    EXPECT_LT(fs::file_size(fs::path(m_file) += "-wal"), 10u * 1024 * 1024);
    store.Close();
    ASSERT_TRUE(store.Open(m_file));
    EXPECT_EQ(store.GetInt("key99"), 2999);
    EXPECT_EQ(store.GetInt("key0"), 2900);
    EXPECT_TRUE(m_log.Entries().empty());
}

TEST_F(SettingsStoreTest, StoreThatCannotReachTheDiskRunsInMemory)
{
    // A plain file stands where the parent folder should be, so the folder cannot be created and
    // no database can be opened inside it.
    WriteBytes(m_dir / "notAFolder", "x");
    eng::SettingsStore store;
    EXPECT_FALSE(store.Open(m_dir / "notAFolder" / "settings.db"));
    EXPECT_FALSE(store.IsOnDisk());
    EXPECT_EQ(ErrorCount(m_log), 1u);
    EXPECT_TRUE(m_log.Contains("running in memory"));
    store.SetInt("a", 4);
    EXPECT_EQ(store.GetInt("a"), 4);
    store.Flush();
    // With no file behind the store, a flush still clears the pending mark, and the value stays
    // readable.
    EXPECT_FALSE(store.HasUnflushedChanges());
    EXPECT_EQ(store.GetInt("a"), 4);
}

TEST_F(SettingsStoreTest, ValuesOfAnotherTypeReadAsWhatTheySpellAndUnreadableOnesAreKeptAside)
{
    {
        // This first store creates the table that the raw insert below needs.
        eng::SettingsStore store;
        ASSERT_TRUE(store.Open(m_file));
        store.SetInt("good", 1);
    }
    {
        // What an edited file can hold: numbers of another storage type than
        // their kind, and values that are no number of their kind at all.
        RawConnection raw(m_file);
        // The columns are key, kind and value, where kinds 0, 1 and 2 are read back below as int,
        // float and string. Ten rows go in: four can be converted without loss, six cannot.
        raw.Exec(
            "INSERT INTO settings VALUES('textInt', 0, ' 12 '), ('realInt', 0, 63.0), ('textFloat', 1, "
            "'2.5'), "
            "('intString', 2, 1000), ('textAsInt', 0, 'seven'), ('unknownKind', 9, 1), "
            "('tooBig', 0, 5000000000), ('blobString', 2, x'00ff'), ('halfInt', 0, 12.5), ('nullInt', 0, "
            "NULL)");
    }
    {
        eng::SettingsStore store;
        ASSERT_TRUE(store.Open(m_file));
        EXPECT_EQ(store.GetInt("good"), 1);
        // Surrounding spaces are accepted, and 63.0 passes as an int because it is whole, while
        // 12.5 in "halfInt" does not.
        EXPECT_EQ(store.GetInt("textInt", -1), 12);
        EXPECT_EQ(store.GetInt("realInt", -1), 63);
        EXPECT_EQ(store.GetFloat("textFloat", -1.0f), 2.5f);
        EXPECT_EQ(store.GetString("intString"), "1000");
        // These fail for different reasons: no number, a kind not in use, 5000000000 above the int
        // limit of 2147483647, a blob as text, a fraction and a NULL. Each must count as absent
        // rather than read as 0.
        for (const char* key : {"textAsInt", "unknownKind", "tooBig", "blobString", "halfInt", "nullInt"}) {
            EXPECT_FALSE(store.HasKey(key)) << key;
        }
        EXPECT_TRUE(m_log.Contains("Read 4 setting"));
        EXPECT_TRUE(m_log.Contains("Ignoring 6 setting"));
        EXPECT_EQ(ErrorCount(m_log), 0u);
        // The game writes its default over the unreadable key: the old value stays aside.
        store.SetInt("textAsInt", 8);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // quote() writes each value as an SQL literal, so its storage type shows: text in quotes, a
    // blob as X'..', and NULL as a word instead of a null pointer. ORDER BY fixes the order for
    // the comparison.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, quote(value) FROM settings_kept_aside ORDER BY key", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    std::vector<std::string> kept;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        kept.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + "=" +
                       reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // "textAsInt" still shows 'seven' although the store has since written 8 under that key.
    EXPECT_EQ(kept, (std::vector<std::string>{"blobString=X'00FF'", "halfInt=12.5", "nullInt=NULL",
                                              "textAsInt='seven'", "tooBig=5000000000", "unknownKind=1"}));
    // Eleven rows were in the table. The six unreadable ones left it, and "textAsInt" came back
    // with its new value.
    EXPECT_EQ(RawConnection(m_file).Count(), 6) << "the good, the four read and the new value";
    // A second start finds nothing more to set aside.
    m_log.Clear();
    eng::SettingsStore again;
    ASSERT_TRUE(again.Open(m_file));
    EXPECT_EQ(again.GetInt("textAsInt"), 8);
    EXPECT_FALSE(m_log.Contains("Ignoring"));
}
