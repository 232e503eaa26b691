#include "eng/store/SettingsStore.h"

#include "eng/core/Log.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

namespace {

std::string TextFor(int counter)
{
    // Varies in length so rows grow and shrink between flushes.
    return eng::Str("value-", counter, std::string(static_cast<std::size_t>(counter % 300), '.'));
}

// The child: opens the store and flushes a new counter (with two values that
// must agree with it) in a loop, reporting every finished flush on the pipe,
// until it is killed.
[[noreturn]] void RunWriter(const std::filesystem::path& file, int reportFd)
{
    eng::SettingsStore store;
    if (!store.Open(file)) {
        _exit(3);
    }
    int counter = store.GetInt("counter");
    for (int i = 0; i < 1000000; ++i) {
        ++counter;
        store.SetInt("counter", counter);
        store.SetFloat("half", static_cast<float>(counter) * 0.5f);
        store.SetString("text", TextFor(counter));
        store.Flush();
        if (store.HasUnflushedChanges()) {
            _exit(4);
        }
        if (write(reportFd, &counter, sizeof counter) != sizeof counter) {
            _exit(5);
        }
    }
    _exit(6);
}

// Reads one report; false at end of stream or after the timeout.
bool ReadReport(int fd, int& counter, int timeoutMs)
{
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, timeoutMs) != 1) {
        return false;
    }
    return read(fd, &counter, sizeof counter) == sizeof counter;
}

}  // namespace

TEST(SettingsStoreCrashTest, EveryFlushedValueSurvivesAKillAtAnyMoment)
{
    eng::Log::SetStderrEnabled(false);
    pbtest::TempDir dir;
    const std::filesystem::path file = dir / "settings.db";
    std::mt19937 random(20240611);
    int lastReported = 0;
    constexpr int kRounds = 100;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(eng::Str("round ", round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(file, fds[1]);
        }
        close(fds[1]);

        // Every fifth round kills the child while it opens (or creates) the
        // file; the others after a few flushes, some a moment later still.
        const int reportsToWait = round % 5 == 0 ? 0 : static_cast<int>(random() % 8);
        for (int seen = 0; seen < reportsToWait; ++seen) {
            ASSERT_TRUE(ReadReport(fds[0], lastReported, 5000)) << "the writer stopped reporting";
        }
        if (round % 2 == 1) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 3000);
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed with exit code " << WEXITSTATUS(status);
        for (int counter = 0; ReadReport(fds[0], counter, 1000);) {
            lastReported = counter;
        }
        close(fds[0]);

        eng::LogCapture log;
        eng::SettingsStore store;
        ASSERT_TRUE(store.Open(file));
        EXPECT_TRUE(log.Entries().empty()) << log.Entries()[0].message;
        const int counter = store.GetInt("counter");
        EXPECT_GE(counter, lastReported) << "a reported flush was lost";
        EXPECT_LE(counter, lastReported + 1);
        if (counter > 0) {
            EXPECT_EQ(store.GetFloat("half"), static_cast<float>(counter) * 0.5f) << "a flush was torn";
            EXPECT_EQ(store.GetString("text"), TextFor(counter)) << "a flush was torn";
        }
        lastReported = counter;
    }
    EXPECT_GT(lastReported, kRounds) << "the writer hardly ran";
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    }
    eng::Log::SetStderrEnabled(true);
}
