/*
 * These tests check which addresses may leave the program and how they are handed over. The
 * fixture swaps the launcher for one that records each URL and returns a chosen result, so its
 * tests start no browser. The last test uses no fixture and starts a real process.
 */
#include "eng/app/UrlOpener.h"

#include "TempDir.h"
#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace eng {
namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UrlOpener::SetLauncher([this](const std::string& url) {
            launched.push_back(url);
            return launcherResult;
        });
    }
    // The installed launcher points at this fixture, so it must be replaced before the fixture is
    // destroyed.
    void TearDown() override { UrlOpener::SetLauncher({}); }

    std::vector<std::string> launched;
    bool launcherResult = true;
};

TEST_F(UrlOpenerTest, OnlyPlainWebAddressesReachTheLauncher)
{
    // The prefix is 20 characters long, so this address has exactly the maximum length. It is
    // accepted as it stands and refused below with one more character.
    const std::string longest = "https://example.com/" + std::string(UrlOpener::kMaximumLength - 20, 'a');
    const std::vector<std::string> allowed = {
        "https://example.com",
        "http://example.com/privacy?lang=fr#top",
        "HTTPS://Shop.Example.com:8443/item/42",
        "https://[2001:db8::1]/x",
        longest,
    };
    // Each entry breaks the rules in its own way: scheme, host, user info, port, spaces, control
    // or non-ASCII bytes, bracket or length. The one with a NUL gives its length, 20 + 2 = 22,
    // because the string would otherwise end at the NUL.
    const std::vector<std::string> refused = {
        "",
        "example.com",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com",
        "https://",
        "https:///path",
        "https://:80/",
        "https://user:pw@example.com/",
        "https://example.com:port/",
        "https://example.com:123456/",
        "https://exa mple.com",
        "https://example.com/a b",
        "https://example.com/\t",
        "https://example.com/\n--new-window",
        std::string("https://example.com/\0x", 22),
        "https://ex\xc3\xa4mple.com/",
        "https://[::1/",
        longest + "a",
        " https://example.com",
    };
    for (const std::string& url : allowed) {
        EXPECT_TRUE(UrlOpener::IsAllowed(url)) << url;
        EXPECT_TRUE(UrlOpener::OpenUrl(url)) << url;
    }
    EXPECT_EQ(launched, allowed);

    LogCapture capture;
    for (const std::string& url : refused) {
        EXPECT_FALSE(UrlOpener::IsAllowed(url)) << url;
        EXPECT_FALSE(UrlOpener::OpenUrl(url)) << url;
    }
    EXPECT_EQ(launched.size(), allowed.size());
    // Every address goes through both IsAllowed and OpenUrl, yet one log line for each is
    // expected, so asking alone must not log.
    EXPECT_EQ(capture.Count("refused URL"), refused.size());
}

TEST_F(UrlOpenerTest, RefusalLogEscapesControlBytesAndHidesTheQuery)
{
    LogCapture capture;
    EXPECT_FALSE(UrlOpener::OpenUrl("https://example.com/a\nb\x1b[2J?token=secret#frag"));
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].channel, "app");
    // The newline becomes \x0a, and the b after it is the next letter of the path; the escape byte
    // becomes \x1b.
    EXPECT_NE(entries[0].message.find("refused URL \"https://example.com/a\\x0ab\\x1b[2J"), std::string::npos)
        << entries[0].message;
    EXPECT_EQ(entries[0].message.find("secret"), std::string::npos);
    EXPECT_EQ(entries[0].message.find("frag"), std::string::npos);
    EXPECT_EQ(entries[0].message.find('\n'), std::string::npos);
}

TEST_F(UrlOpenerTest, LauncherFailureIsReported)
{
    launcherResult = false;
    LogCapture capture;
    EXPECT_FALSE(UrlOpener::OpenUrl("https://example.com/?q=1"));
    // The URL did reach the launcher, so the failure comes from the launcher's result and not from
    // a refusal.
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_TRUE(capture.Contains("could not open URL"));
    EXPECT_FALSE(capture.Contains("q=1"));
}

TEST(UrlOpenerSpawnTest, PassesTheArgumentWholeWithoutAShell)
{
    pbtest::TempDir dir;
    // A shell would split this into two files, or run a second command.
    const std::filesystem::path target = dir / "a b;touch c";
    ASSERT_TRUE(UrlOpener::SpawnDetached("touch", target.string()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The new process runs on its own, so the file may appear some time after SpawnDetached
    // returns. The loop polls for up to five seconds and stops as soon as the file is there.
    while (!std::filesystem::exists(target) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));

    LogCapture capture;
    // A program that does not exist must be reported by the call itself, not only by a missing
    // effect later.
    EXPECT_FALSE(UrlOpener::SpawnDetached("pinbloom-no-such-program", "https://example.com"));
    EXPECT_TRUE(capture.Contains("cannot start pinbloom-no-such-program"));
}

}  // namespace
}  // namespace eng
