/*
 * Runs the ad, banner, consent and support screens as a player would meet them, with no window. A
 * test starts something on the network, the consent SDK or the desk, runs frames so that queued
 * answers arrive, then finds elements by path, reads their text and clicks them. Ad and desk
 * events end up in one shared log, so a test checks their order as well as their content. The
 * pointer path has to be set up before the first click, and the screens have to be dropped before
 * the fixture's other members go.
 */
#include "platform/screens/DesktopScreens.h"

#include "TempDir.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/analytics/JsonLinesOutbox.h"
#include "platform/consent/DesktopConsentSdk.h"
#include "platform/screens/AdScreen.h"
#include "platform/support/DesktopSupportDesk.h"

#include "eng/app/Engine.h"
#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Screen.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/InputField.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Platform::MediationAdFormat;
using Platform::SimulatedAdNetwork;
using Screen = Platform::DesktopSupportDesk::Screen;

// The window's screens over all three desktop stand-ins, on a null-rendered
// 1080 x 1920 screen, with a frame loop run by hand and clicks played on the
// real pointer path.
class DesktopScreensTest : public ::testing::Test {
protected:
    // Sixty of these frames make one second, which is how the tests turn watch times into frame
    // counts.
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        eng::Screen::width = 1080;
        eng::Screen::height = 1920;
        // Clicks travel through the pointer system, which needs the UI as its hit tester to land
        // on an element.
        pointers.SetUiHitTester(&ui);
        // The inspector is set through a static call and is given addresses of fixture members, so
        // TearDown has to take them back.
        eng::UiInspector::UsePointerPath(&feed, &pointers);
        network.AttachTo(engine);
        network.Events(MediationAdFormat::Rewarded)
            .OnAdReceivedRewardEvent.Subscribe(
                [this](const std::string&, const auto&, const auto&) { log.push_back("reward"); });
        // The unit id goes into the entry, so a test with two ads can tell which one closed and
        // which one failed.
        for (MediationAdFormat format : {MediationAdFormat::Interstitial, MediationAdFormat::Rewarded}) {
            auto& events = network.Events(format);
            events.OnAdHiddenEvent.Subscribe(
                [this](const std::string& unit, const auto&) { log.push_back("hidden " + unit); });
            events.OnAdDisplayFailedEvent.Subscribe([this](const std::string& unit, const auto&,
                                                           const auto&) { log.push_back("failed " + unit); });
        }
        // An entry is the event name, a space and the compact JSON, for example widgetToggle
        // {"visible":true}.
        desk.SetEventListener(
            [this](std::string_view name, const nlohmann::json& data) {
                log.push_back(std::string(name) + " " + data.dump());
            },
            {});
        screens = Platform::InstallDesktopScreens(world, network, consent, desk);
    }
    void TearDown() override
    {
        // Dropped by hand because log is declared after screens and would be destroyed before
        // them; this way any event raised by their going still finds a live log.
        screens.reset();
        // The feed and the pointer system die with this fixture, while the inspector's setting
        // would outlast it.
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        eng::Time::Reset();
        eng::Log::SetStderrEnabled(true);
    }

    // Time advances by a fixed step and not by the clock, so countdowns come out the same on a
    // slow machine.
    void Frames(int n) { engine.RunFrames(n, kFrame); }
    // Loads a unit of the format and shows it with the given watch time.
    void ShowAd(MediationAdFormat format, const std::string& unit, double watchSeconds)
    {
        SimulatedAdNetwork::ShowScript script;
        // The script has to be in place before the show call, since it sets how long that show
        // must be watched.
        script.watchSeconds = watchSeconds;
        network.ScriptShow(format, script);
        if (format == MediationAdFormat::Rewarded) {
            network.LoadRewardedAd(unit);
            Frames(1);
            network.ShowRewardedAd(unit, "placement");
        } else {
            network.LoadInterstitial(unit);
            Frames(1);
            network.ShowInterstitial(unit, "placement");
        }
        // One more frame lets the show get from the network to the screen before the test looks
        // for it.
        Frames(1);
    }
    // False both when no element has this path and when the click itself reports failure.
    static bool Click(const std::string& path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr && eng::UiInspector::Click(*element);
    }
    static std::string TextOf(const std::string& path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        // The marker keeps a missing element apart from one whose text is empty.
        return element != nullptr ? eng::UiInspector::ReadText(element->gameObject()) : "<none>";
    }

    // The order of the members matters: the engine, pointers, network, consent SDK and desk are
    // built from members above them, and destruction runs the other way.
    pbtest::TempDir dir;
    eng::MainThreadQueue queue;
    eng::World world;
    eng::RoutineScheduler routines;
    eng::TweenManager tweens;
    eng::Engine engine{world, routines, tweens, queue};
    eng::UiSystem ui;
    eng::TouchFeed feed;
    eng::PointerSystem pointers{world, feed};
    SimulatedAdNetwork network{SimulatedAdNetwork::Options{}, queue};
    // Headless it would decline, so an accept can only come from the form.
    Platform::DesktopConsentSdk consent{{dir.Path(), false}, queue};
    // Has to come before the desk, which is given a raw pointer to it.
    std::unique_ptr<Platform::JsonLinesOutbox> outbox = Platform::JsonLinesOutbox::Open(dir / "logs");
    Platform::DesktopSupportDesk desk{outbox.get()};
    std::unique_ptr<Platform::DesktopScreens> screens;
    std::vector<std::string> log;
};

// Both cases use the same two-second ad and differ only in whether the countdown runs out before
// the close button is clicked.
TEST_F(DesktopScreensTest, ARewardedAdRewardsOnlyAWatchedCloseAndEndsOnce)
{
    struct Case {
        const char* name;
        bool waitForCountdown;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"closed after the countdown", true, {"reward", "hidden rewarded"}},
        {"skipped", false, {"hidden rewarded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in one fixture, so entries of the first would otherwise count against the
        // second.
        log.clear();
        ShowAd(MediationAdFormat::Rewarded, "rewarded", 2.0);
        ASSERT_NE(screens->ads().ShowingAd(), nullptr);
        EXPECT_EQ(TextOf("AdScreen/Backdrop/Title"), "Advertisement");
        EXPECT_EQ(TextOf("AdScreen/Backdrop/Close"), "Skip (no reward)");
        if (c.waitForCountdown) {
            // Sixty frames use up one of the two seconds, leaving "Reward in 1 s"; the next sixty
            // finish the countdown and change the button from skip to close.
            Frames(60);
            EXPECT_EQ(TextOf("AdScreen/Backdrop/Countdown"), "Reward in 1 s");
            Frames(60);
            EXPECT_EQ(TextOf("AdScreen/Backdrop/Countdown"), "Reward earned");
            EXPECT_EQ(TextOf("AdScreen/Backdrop/Close"), "Close");
        }
        EXPECT_TRUE(log.empty()) << "the ad ended before the close";
        ASSERT_TRUE(Click("AdScreen/Backdrop/Close"));
        // The screen is gone as soon as the click returns, but the reward and hidden events are
        // checked only after further frames.
        EXPECT_EQ(screens->ads().ShowingAd(), nullptr);
        EXPECT_EQ(eng::UiInspector::Find("AdScreen"), nullptr);
        Frames(3);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(DesktopScreensTest, AnInterstitialClosesAfterItsCountdownAndRefusesASecondAdMeanwhile)
{
    // Loaded ahead of ShowAd, whose frames also serve this load, so the later failure comes from
    // the screen being taken and not from a missing ad.
    network.LoadRewardedAd("rewarded");
    ShowAd(MediationAdFormat::Interstitial, "inter", 1.0);
    EXPECT_EQ(eng::UiInspector::Find("AdScreen/Backdrop/Close"), nullptr) << "closable during the countdown";
    network.ShowRewardedAd("rewarded", "placement");
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"failed rewarded"});

    // Covers the whole one-second countdown, after which the close button exists.
    Frames(60);
    ASSERT_TRUE(Click("AdScreen/Backdrop/Close"));
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"failed rewarded", "hidden inter"}));
}

TEST_F(DesktopScreensTest, AnAdOnScreenWhenTheScreensGoIsAnsweredAsClosedEarly)
{
    // Half a second is over after 30 frames, so by frame 60 the ad has been watched; without a
    // click on close it still ends as hidden with no reward.
    ShowAd(MediationAdFormat::Rewarded, "rewarded", 0.5);
    Frames(60);
    screens.reset();
    Frames(2);
    EXPECT_EQ(log, std::vector<std::string>{"hidden rewarded"});
    // The network must not keep a presenter that has been destroyed.
    EXPECT_EQ(network.Presenter(), nullptr);
}

TEST_F(DesktopScreensTest, TheBannerStripFollowsTheBannerCalls)
{
    // Creating a banner does not show it; the strip appears and goes with the show and hide calls,
    // without a frame in between.
    network.CreateBanner("banner");
    EXPECT_FALSE(screens->ads().IsBannerShown());
    network.ShowBanner("banner");
    EXPECT_TRUE(screens->ads().IsBannerShown());
    EXPECT_EQ(TextOf("AdBanner/Strip"), "Advertisement");
    network.HideBanner("banner");
    EXPECT_FALSE(screens->ads().IsBannerShown());
    EXPECT_EQ(eng::UiInspector::Find("AdBanner/Strip"), nullptr);

    // Screens installed over a banner already shown take it over.
    network.ShowBanner("banner");
    // The new screens are installed before the assignment destroys the old ones, so both exist for
    // a moment and the old ones' going must not take the banner down.
    screens = Platform::InstallDesktopScreens(world, network, consent, desk);
    EXPECT_TRUE(screens->ads().IsBannerShown());
}

TEST_F(DesktopScreensTest, TheConsentFormPassesTheAnswerOnAsGiven)
{
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accept" : "decline");
        // The first pass stores an answer, and with that file left in place the second pass would
        // not start from Required.
        std::filesystem::remove(dir / Platform::DesktopConsentSdk::kFileName);
        consent.RequestConsentInfoUpdate({}, [](const auto&) {});
        Frames(1);
        ASSERT_EQ(consent.GetConsentStatus(), Platform::ConsentInformationStatus::Required);
        // Empty means the callback has not run; true means it ran without an error, false that it
        // brought one.
        std::optional<bool> dismissedWithoutError;
        consent.LoadAndShowConsentFormIfRequired(
            [&](const auto& error) { dismissedWithoutError = !error.has_value(); });
        Frames(3);
        ASSERT_NE(screens->consent().AskingForm(), nullptr);
        EXPECT_FALSE(dismissedWithoutError.has_value()) << "answered before the player chose";

        ASSERT_TRUE(Click(accept ? "ConsentScreen/Panel/Accept" : "ConsentScreen/Panel/Decline"));
        // No frame runs after the click, so the callback, the status and the stored file must all
        // be settled within it.
        EXPECT_EQ(dismissedWithoutError, std::optional<bool>(true));
        EXPECT_EQ(consent.HasUserConsent(), accept);
        EXPECT_EQ(eng::UiInspector::Find("ConsentScreen"), nullptr);
        const std::string stored = accept ? "{\"consent\":true}" : "{\"consent\":false}";
        EXPECT_EQ(eng::ReadFile(dir / Platform::DesktopConsentSdk::kFileName).value_or(""), stored);
    }
}

TEST_F(DesktopScreensTest, TheFaqOpensAndClosesAndAMessageReachesTheDesksLog)
{
    // These options are passed to ShowFaqs only, yet are expected in the conversation's record
    // too, so the screen has to carry them along.
    const nlohmann::json options = {
        {"customIssueFields", {{"current_version", {{"type", "sl"}, {"value", "1.4"}}}}}};
    desk.ShowFaqs(options);
    ASSERT_NE(screens->support().OpenScreen(Screen::Faqs), nullptr);
    EXPECT_EQ(TextOf("SupportFaqs/Panel/Title"), "Help");
    ASSERT_TRUE(Click("SupportFaqs/Panel/Close"));
    EXPECT_EQ(screens->support().OpenScreen(Screen::Faqs), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"widgetToggle {\"visible\":true}",
                                             "widgetToggle {\"visible\":false}"}));

    desk.ShowFaqs(options);
    ASSERT_TRUE(Click("SupportFaqs/Panel/WriteToUs"));
    EXPECT_EQ(screens->support().OpenScreen(Screen::Faqs), nullptr);
    ASSERT_NE(screens->support().OpenScreen(Screen::Conversation), nullptr);
    auto* field = eng::UiInspector::Find("SupportConversation/Panel/Message")
                      ->gameObject()
                      .GetComponent<eng::InputField>();
    ASSERT_NE(field, nullptr);
    // Spaces alone count as no message: the status line says so and no record is written, as the
    // final list shows.
    field->SetText("   ");
    ASSERT_TRUE(Click("SupportConversation/Panel/Send"));
    EXPECT_EQ(TextOf("SupportConversation/Panel/Status"), "Write a message first.");
    // The outer spaces are there to be trimmed; the record holds the sentence without them.
    field->SetText("  The level 12 pin does not move. ");
    ASSERT_TRUE(Click("SupportConversation/Panel/Send"));
    EXPECT_EQ(field->text(), "");
    ASSERT_TRUE(Click("SupportConversation/Panel/Close"));
    EXPECT_EQ(screens->support().OpenScreen(Screen::Conversation), nullptr);

    // The records are read back from the file, so everything buffered has to be written first.
    outbox->Flush();
    std::vector<std::string> records;
    for (const auto& line : Platform::JsonLinesOutbox::ReadLines(dir / "logs" / "support_desk.jsonl")) {
        const std::string call = line.value("call", "");
        // Message records are compared by their text, the others by call name and options.
        records.push_back(call == "message" ? "message: " + line.value("text", "")
                                            : call + " " + line.value("options", nlohmann::json()).dump());
    }
    const std::string shown = " " + options.dump();
    // The FAQ was opened twice, hence two equal records before the conversation.
    EXPECT_EQ(records,
              (std::vector<std::string>{"show_faqs" + shown, "show_faqs" + shown, "show_conversation" + shown,
                                        "message: The level 12 pin does not move."}));
}

}  // namespace
