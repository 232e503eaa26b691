#include "platform/consent/DesktopConsentSdk.h"

#include "TempDir.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Platform::ConsentInformationStatus;
using Platform::DesktopConsentSdk;

struct Outcome {
    ConsentInformationStatus status;
    bool consent;
};

// One start of the game: update, then the form if it is needed.
Outcome RunConsent(const std::filesystem::path& folder, bool headlessAnswer)
{
    eng::MainThreadQueue queue;
    DesktopConsentSdk sdk({folder, headlessAnswer}, queue);
    bool updated = false;
    sdk.RequestConsentInfoUpdate({}, [&](const auto& error) { updated = !error; });
    EXPECT_FALSE(updated) << "answered inside the call";
    queue.Drain();
    EXPECT_TRUE(updated);
    const ConsentInformationStatus status = sdk.GetConsentStatus();
    bool dismissed = false;
    sdk.LoadAndShowConsentFormIfRequired([&](const auto& error) { dismissed = !error; });
    queue.Drain();
    EXPECT_TRUE(dismissed);
    return {status, sdk.HasUserConsent()};
}

TEST(DesktopConsentSdkTest, TheAnswerIsAskedOnceAndRemembered)
{
    pbtest::TempDir dir;
    const Outcome first = RunConsent(dir.Path(), true);
    EXPECT_EQ(first.status, ConsentInformationStatus::Required);
    EXPECT_TRUE(first.consent);
    // The next start does not ask again, whatever it would answer.
    const Outcome second = RunConsent(dir.Path(), false);
    EXPECT_EQ(second.status, ConsentInformationStatus::Obtained);
    EXPECT_TRUE(second.consent);
    const auto perms = std::filesystem::status(dir / DesktopConsentSdk::kFileName).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::group_all, std::filesystem::perms::none);
}

TEST(DesktopConsentSdkTest, AnUnreadableAnswerIsLoggedAndAskedAgainDecliningHeadless)
{
    pbtest::TempDir dir;
    ASSERT_TRUE(eng::WriteFileAtomically(dir / DesktopConsentSdk::kFileName, "{\"consent\": \"yes\""));
    eng::LogCapture log;
    const Outcome outcome = RunConsent(dir.Path(), false);
    EXPECT_TRUE(log.Contains("Unreadable consent answer"));
    EXPECT_EQ(outcome.status, ConsentInformationStatus::Required);
    EXPECT_FALSE(outcome.consent);
    EXPECT_EQ(eng::ReadFile(dir / DesktopConsentSdk::kFileName).value_or(""), "{\"consent\":false}");
}

}  // namespace
