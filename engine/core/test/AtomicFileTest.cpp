/*
 * Runs the atomic writer and the file reader against a real file system: replacement, permission
 * bits, failing writes and unreadable paths. Tests work in the fixture's temporary folder with the
 * log captured, so a result can be judged by the contents read back, by the names left in the
 * folder and by the logged entries. The failure cases check that what stood at the path before
 * survives, that no temporary file stays behind and that an error entry names the path.
 */
#include "eng/core/AtomicFile.h"

#include "eng/core/Log.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> FolderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives entries in no specified order, so the names are sorted to make
    // comparisons repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicFileTest : public ::testing::Test {
protected:
    // Some tests cause errors on purpose; stderr is switched off to keep those out of the test
    // output while m_log still records them. The switch outlives the fixture, so TearDown must
    // turn it back on.
    void SetUp() override { eng::Log::SetStderrEnabled(false); }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }

    pbtest::TempDir m_dir;
    eng::LogCapture m_log;
};

}  // namespace

TEST_F(AtomicFileTest, ReplacesContentsAndLeavesNoTemporaryFile)
{
    const fs::path file = m_dir / "save.json";
    // The explicit length 5 keeps the embedded zero byte; built from the bare literal, the string
    // would end after the 'a'.
    const std::string binary("a\0b\xff\n", 5);
    ASSERT_TRUE(eng::WriteFileAtomically(file, "first version, longer than the second"));
    ASSERT_TRUE(eng::WriteFileAtomically(file, binary));
    EXPECT_EQ(eng::ReadFile(file), binary);
    ASSERT_TRUE(eng::WriteFileAtomically(file, ""));
    EXPECT_EQ(eng::ReadFile(file), std::string());
    EXPECT_EQ(FolderNames(m_dir.Path()), std::vector<std::string>{"save.json"});
    EXPECT_TRUE(m_log.Entries().empty());
}

TEST_F(AtomicFileTest, SetsExactModeBitsRegardlessOfUmaskAndOldMode)
{
    const fs::path file = m_dir / "mode.txt";
    // Under mask 077 a plain create would cut 0644 down to 0600, so the check below fails if the
    // umask still has a say. The mask belongs to the whole process and is put back before the
    // first ASSERT, which may return early.
    const mode_t oldMask = ::umask(077);
    const bool first = eng::WriteFileAtomically(
        file, "x",
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    ::umask(oldMask);
    ASSERT_TRUE(first);
    EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0644));
    // Without a permissions argument the result is 0600, although the file being replaced has
    // 0644.
    ASSERT_TRUE(eng::WriteFileAtomically(file, "y"));
    EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0600));
}

TEST_F(AtomicFileTest, FailureLogsOneLineNamingTheFileAndKeepsTheOldOne)
{
    const std::string secret = "secret-contents-must-not-be-logged";

    // A missing folder.
    const fs::path missing = m_dir / "no-such-folder" / "file.txt";
    EXPECT_FALSE(eng::WriteFileAtomically(missing, secret));
    EXPECT_FALSE(fs::exists(missing.parent_path()));

    // A folder where the file should be: the rename fails after the temporary
    // file was written, so this also checks the temporary file is removed.
    const fs::path folderInTheWay = m_dir / "taken";
    fs::create_directory(folderInTheWay);
    fs::create_directory(folderInTheWay / "child");
    EXPECT_FALSE(eng::WriteFileAtomically(folderInTheWay, secret));
    EXPECT_TRUE(fs::is_directory(folderInTheWay / "child"));
    EXPECT_EQ(FolderNames(m_dir.Path()), std::vector<std::string>{"taken"});

    const auto entries = m_log.Entries();
    // One entry per failed write, in call order. ASSERT stops the test on a wrong count, before
    // entries[0] and entries[1] are read.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, eng::LogKind::Error);
    EXPECT_EQ(entries[0].channel, "io");
    EXPECT_NE(entries[0].message.find(missing.string()), std::string::npos) << entries[0].message;
    EXPECT_NE(entries[1].message.find(folderInTheWay.string()), std::string::npos) << entries[1].message;
    EXPECT_FALSE(m_log.Contains(secret));
}

TEST_F(AtomicFileTest, AWriteThatFailsKeepsTheOldFile)
{
    // A file-size limit makes the write itself fail, for root too (a
    // read-only folder does not stop root). It is set in a child process so
    // the limit ends with it; the old file and the folder are checked here.
    const fs::path file = m_dir / "keep.txt";
    ASSERT_TRUE(eng::WriteFileAtomically(file, "old"));
    // 4096 bytes cannot fit under the 16-byte limit set in the child; the old file was written
    // before that limit existed.
    const std::string bigger(4096, 'n');
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child answers through its exit code, because a failed expectation in its copy of the
    // process would not reach the parent's result. It leaves by _exit, so it neither goes on to
    // run other tests nor runs the fixture's destructors on the folder the parent still checks.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // the write returns EFBIG instead of killing the process
        const rlimit limit{16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            ::_exit(10);
        }
        if (eng::WriteFileAtomically(file, bigger)) {
            ::_exit(11);  // reported success
        }
        const auto entries = m_log.Entries();
        const bool oneLine = entries.size() == 1 && entries[0].kind == eng::LogKind::Error &&
                             entries[0].message.find(file.string()) != std::string::npos &&
                             entries[0].message.find("writing") != std::string::npos;
        ::_exit(oneLine ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit, so a death by signal has to stop the
    // test here.
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit set, 11: the failed write reported success, "
                                         "12: not one error line naming the file";
    EXPECT_EQ(eng::ReadFile(file), "old");
    EXPECT_EQ(FolderNames(m_dir.Path()), std::vector<std::string>{"keep.txt"});
}

TEST_F(AtomicFileTest, ReadFileIsSilentOnlyForAMissingFile)
{
    EXPECT_EQ(eng::ReadFile(m_dir / "absent"), std::nullopt);
    EXPECT_TRUE(m_log.Entries().empty());
    // A folder exists but cannot be read as a file: the result is nullopt again, this time with a
    // log entry.
    EXPECT_EQ(eng::ReadFile(m_dir.Path()), std::nullopt);
    ASSERT_EQ(m_log.Entries().size(), 1u);
    EXPECT_EQ(m_log.Entries()[0].channel, "io");
}
