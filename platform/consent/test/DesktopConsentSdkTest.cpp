/*
 * Runs the desktop consent SDK through whole starts of the game against a temporary folder.
 * RunConsent builds a new queue and a new SDK each time, so only the folder carries anything from
 * one start to the next. The tests chain such starts and compare their outcomes, and look at the
 * answer file itself for its permissions, its absence or its exact text.
 */
#include "platform/consent/DesktopConsentSdk.h"

#include "TempDir.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using Platform::ConsentInformationStatus;
using Platform::DesktopConsentSdk;

// The status is taken between the two steps and the consent after both, so a first start can
// report Required together with the consent just given.
struct Outcome {
    ConsentInformationStatus status;
    bool consent;
};

// One start of the game: update, then the form if it is needed. With a
// person's answer the form is shown (a window); without one there is no form
// (headless).
Outcome RunConsent(const std::filesystem::path& folder, bool headlessAnswer,
                   std::optional<bool> personAnswers = std::nullopt, bool* formShown = nullptr)
{
    eng::MainThreadQueue queue;
    DesktopConsentSdk sdk({folder, headlessAnswer}, queue);
    if (personAnswers) {
        sdk.SetFormPresenter([&, answer = *personAnswers](std::function<void(bool)> done) {
            if (formShown != nullptr) {
                *formShown = true;
            }
            done(answer);
        });
    }
    bool updated = false;
    sdk.RequestConsentInfoUpdate({}, [&](const auto& error) { updated = !error; });
    // The completion has to wait for Drain; one run inside the call would already have set
    // updated.
    EXPECT_FALSE(updated) << "answered inside the call";
    queue.Drain();
    EXPECT_TRUE(updated);
    // Read before the form step, so that it shows what the update alone reported.
    const ConsentInformationStatus status = sdk.GetConsentStatus();
    bool dismissed = false;
    sdk.LoadAndShowConsentFormIfRequired([&](const auto& error) { dismissed = !error; });
    queue.Drain();
    EXPECT_TRUE(dismissed);
    return {status, sdk.HasUserConsent()};
}

TEST(DesktopConsentSdkTest, APersonsAnswerIsAskedOnceAndRemembered)
{
    pbtest::TempDir dir;
    const Outcome first = RunConsent(dir.Path(), false, true);
    EXPECT_EQ(first.status, ConsentInformationStatus::Required);
    EXPECT_TRUE(first.consent);
    // The next start does not ask again, whatever it would answer.
    bool shown = false;
    const Outcome second = RunConsent(dir.Path(), false, false, &shown);
    EXPECT_FALSE(shown);
    EXPECT_EQ(second.status, ConsentInformationStatus::Obtained);
    // True although this start would have answered false, so it can only come from the stored
    // answer.
    EXPECT_TRUE(second.consent);
    // No presenter and a configured answer of false: the stored answer wins over the configured
    // one.
    const Outcome headless = RunConsent(dir.Path(), false);
    EXPECT_TRUE(headless.consent);
    const auto perms = std::filesystem::status(dir / DesktopConsentSdk::kFileName).permissions();
    // Masks out the group bits; a file with mode 0640 would leave 0040 here and fail.
    EXPECT_EQ(perms & std::filesystem::perms::group_all, std::filesystem::perms::none);
}

TEST(DesktopConsentSdkTest, AHeadlessRunStoresNoAnswerAndTheFormAppearsAtTheNextWindowStart)
{
    pbtest::TempDir dir;
    // Both passes share one folder, so the second also shows that the first left nothing behind.
    for (const bool headlessAnswer : {false, true}) {
        SCOPED_TRACE(headlessAnswer);
        const Outcome headless = RunConsent(dir.Path(), headlessAnswer);
        EXPECT_EQ(headless.status, ConsentInformationStatus::Required);
        EXPECT_EQ(headless.consent, headlessAnswer) << "the configured answer holds for this run";
        EXPECT_FALSE(std::filesystem::exists(dir / DesktopConsentSdk::kFileName)) << "nothing saved";
    }
    bool shown = false;
    const Outcome window = RunConsent(dir.Path(), false, true, &shown);
    EXPECT_TRUE(shown) << "the form appears at the next start in the window";
    EXPECT_TRUE(window.consent);
    EXPECT_EQ(RunConsent(dir.Path(), false).status, ConsentInformationStatus::Obtained);
}

TEST(DesktopConsentSdkTest, AnUnreadableAnswerIsLoggedKeptAndAskedAgain)
{
    pbtest::TempDir dir;
    // Lacks the closing brace, so it cannot be parsed as JSON.
    const std::string broken = "{\"consent\": \"yes\"";
    ASSERT_TRUE(eng::WriteFileAtomically(dir / DesktopConsentSdk::kFileName, broken));
    eng::LogCapture log;
    const Outcome outcome = RunConsent(dir.Path(), false);
    EXPECT_TRUE(log.Contains("Unreadable consent answer"));
    EXPECT_EQ(outcome.status, ConsentInformationStatus::Required);
    EXPECT_FALSE(outcome.consent);
    // The headless run leaves the broken text byte for byte as it was; the answer given through
    // the form below replaces it.
    EXPECT_EQ(eng::ReadFile(dir / DesktopConsentSdk::kFileName).value_or(""), broken);
    bool shown = false;
    RunConsent(dir.Path(), false, false, &shown);
    EXPECT_TRUE(shown);
    EXPECT_EQ(eng::ReadFile(dir / DesktopConsentSdk::kFileName).value_or(""), "{\"consent\":false}");
}

}  // namespace
