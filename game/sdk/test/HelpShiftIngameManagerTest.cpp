/*
 * Runs the support manager and its unread-message markers in an engine loop against a fake support
 * desk that delivers events from a worker thread. A count goes from that thread to the main
 * thread, where a frame caches it, raises OnMessageCountChange and switches the markers' dots. A
 * test therefore waits for the worker and then runs a frame before it checks a count. Separate
 * tests cover loading the account from file and environment, and the logging of finished tasks.
 */
#include "game/sdk/HelpShiftIngameManager.h"
#include "game/sdk/HelpShiftMessageMarker.h"
#include "game/sdk/SupportDeskSettings.h"

#include "platform/support/DesktopSupportDesk.h"
#include "platform/support/FakeSupportDesk.h"

#include "TempDir.h"

#include "eng/app/Engine.h"
#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>

namespace {

using namespace std::chrono_literals;
using Services::HelpShiftIngameManager;
using Services::HelpShiftMessageMarker;

const Services::SupportDeskSettings kAccount{"studio_platform_20240101000000000-0123456789abcde",
                                             "studio.example.com"};

class HelpShiftIngameManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        // The main store is shared by the process, so it is opened in memory here and again in
        // TearDown, which drops what a test wrote.
        eng::SettingsStore::Main().OpenInMemory();
        // The manager sends this value with the FAQ options as initial_version.
        eng::SettingsStore::Main().SetString("InitialVersion", "1.2");
    }
    void TearDown() override
    {
        // A manager left alive would make the next test's manager the second in the process, and a
        // second one removes itself.
        world.Clear();
        eng::SettingsStore::Main().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }

    HelpShiftIngameManager& AddManager(std::shared_ptr<Platform::ISupportDeskSdk> sdk,
                                       Services::SupportDeskSettings settings = kAccount)
    {
        return world.CreateObject("HelpShift").AddComponent<HelpShiftIngameManager>(std::move(sdk), settings);
    }
    // A marker with its dot, hidden to begin with; the dot's handle is returned.
    eng::Handle<eng::SceneObject> AddMarker(eng::Handle<HelpShiftMessageMarker>* markerOut = nullptr)
    {
        // The marker sits on the button and not on the dot, so it can go on running while the dot
        // is inactive.
        eng::SceneObject& button = world.CreateObject("SupportButton");
        eng::SceneObject& dot = world.CreateObject("Dot", &button.transform());
        dot.SetActive(false);
        auto& marker = button.AddComponent<HelpShiftMessageMarker>();
        marker.marker = &dot;
        if (markerOut != nullptr) {
            *markerOut = &marker;
        }
        // A handle rather than a reference, so a test can keep it across frames in which objects
        // may be destroyed.
        return &dot;
    }
    // One frame, after the fake's worker has delivered what it had.
    void Frame()
    {
        // On a timeout the assertion leaves this helper and the frame is not run; the test itself
        // goes on and fails.
        ASSERT_TRUE(fake->WaitUntilDelivered(2s));
        engine.RunFrame(0.1);
    }

    eng::MainThreadQueue queue;
    eng::RoutineScheduler routines;
    eng::TweenManager tweens;
    eng::World world;
    // The engine is built from the four members above, so it comes after them: members are
    // constructed in this order and destroyed in reverse.
    eng::Engine engine{world, routines, tweens, queue};
    // Shared with the manager, so the test can still read the recorded calls. Frame waits on this
    // fake, so tests with another desk call RunFrame directly.
    std::shared_ptr<Platform::FakeSupportDesk> fake = std::make_shared<Platform::FakeSupportDesk>();
};

TEST_F(HelpShiftIngameManagerTest, UnreadCountsFromTheSdkThreadReachTheMarkers)
{
    // Set before the manager's first frame, because that frame sends the first request.
    fake->AnswerUnreadCountWith(3);
    HelpShiftIngameManager& help = AddManager(fake);
    std::vector<std::int64_t> changes;
    help.OnMessageCountChange.Subscribe([&changes](std::int64_t count) { changes.push_back(count); });
    const auto dot = AddMarker();

    engine.RunFrame(0.1);  // the first request goes out on the first frame
    EXPECT_EQ(fake->UnreadCountRequests(), 1);
    // The request went out in the frame before; this one brings the answer to the main thread.
    Frame();
    EXPECT_EQ(help.CachedCount(), 3);
    EXPECT_TRUE(dot->activeSelf());
    // A marker made while the count is up shows at once.
    const auto lateDot = AddMarker();
    engine.RunFrame(0.1);
    EXPECT_TRUE(lateDot->activeSelf());

    // Opening the FAQ screen reads the messages.
    help.ShowFaqs();
    Frame();
    EXPECT_EQ(help.CachedCount(), 0);
    EXPECT_FALSE(dot->activeSelf());
    EXPECT_FALSE(lateDot->activeSelf());
    // Two entries show that each count was announced once, and that the late marker did not cause
    // another announcement.
    EXPECT_EQ(changes, (std::vector<std::int64_t>{3, 0}));
    ASSERT_EQ(fake->FaqOptions().size(), 1u);
    const nlohmann::json expected = {{"customIssueFields",
                                      {{"initial_version", {{"type", "sl"}, {"value", "1.2"}}},
                                       {"current_version", {{"type", "sl"}, {"value", ""}}}}}};
    EXPECT_EQ(fake->FaqOptions()[0], expected);

    // Later requests every 10 s of game time.
    fake->AnswerUnreadCountWith(std::nullopt);
    // These frames cover 10 s on top of the few already run, so exactly one more request falls due
    // after the first.
    for (int i = 0; i < 100; ++i) {
        engine.RunFrame(0.1);
    }
    EXPECT_EQ(fake->UnreadCountRequests(), 2);

    ASSERT_EQ(fake->Installs().size(), 1u);
    EXPECT_EQ(fake->Installs()[0].platformId, kAccount.platformId);
    EXPECT_EQ(fake->Installs()[0].domain, kAccount.domain);
    EXPECT_TRUE(fake->Installs()[0].config.contains("enableLogging"));
}

TEST_F(HelpShiftIngameManagerTest, BadEventsAreDroppedAloneAndTheQueueGoesOn)
{
    HelpShiftIngameManager& help = AddManager(fake);
    engine.RunFrame(0.1);
    eng::LogCapture log;
    // One good count is followed by four bad payloads: text, a negative number, a missing field
    // and null. None of the four may change the cached 4.
    fake->Deliver("receivedUnreadMessageCount", {{"count", 4}});
    fake->Deliver("receivedUnreadMessageCount", {{"count", "many"}});
    fake->Deliver("receivedUnreadMessageCount", {{"count", -2}});
    fake->Deliver("receivedUnreadMessageCount", {{"other", 1}});
    fake->Deliver("receivedUnreadMessageCount", nullptr);
    fake->Deliver("widgetToggle", {{"visible", false}});
    fake->Deliver("widgetToggle", {{"visible", "yes"}});
    Frame();
    EXPECT_EQ(help.CachedCount(), 4);
    // Two of the four bad payloads leave a line in the log; the other two are passed over without
    // one.
    EXPECT_EQ(log.Count("Support-desk event receivedUnreadMessageCount dropped"), 2u);

    fake->Deliver("receivedUnreadMessageCount", {{"count", 5}});
    Frame();
    EXPECT_EQ(help.CachedCount(), 5);
    // Counts dropped lines of every event, so the widgetToggle with a text value did not add one
    // either.
    EXPECT_EQ(log.Count("dropped"), 2u);

    fake->DeliverAuthenticationFailure("tokenExpired");
    // No frame is run here: the failure is logged on delivery and does not wait for the main
    // thread.
    ASSERT_TRUE(fake->WaitUntilDelivered(2s));
    EXPECT_TRUE(log.Contains("Helpshift - Authentication Failed for reason tokenExpired"));
}

TEST_F(HelpShiftIngameManagerTest, OneManagerPerProcessAndMarkersNeedOne)
{
    // No manager: the marker removes itself and its dot stays hidden.
    eng::Handle<HelpShiftMessageMarker> orphan;
    // The handle is needed to see that the marker is gone, since a reference to it would dangle
    // after the frame.
    const auto orphanDot = AddMarker(&orphan);
    engine.RunFrame(0.1);
    EXPECT_FALSE(orphan.IsAlive());
    EXPECT_FALSE(orphanDot->activeSelf());

    HelpShiftIngameManager& first = AddManager(fake);
    // It gets its own fake, so an install made by this manager would not be mixed up with the
    // first manager's.
    HelpShiftIngameManager& second = AddManager(std::make_shared<Platform::FakeSupportDesk>());
    // Taken before the frame, after which the reference named second no longer refers to a live
    // manager.
    eng::Handle<HelpShiftIngameManager> secondHandle = &second;
    engine.RunFrame(0.1);
    EXPECT_EQ(HelpShiftIngameManager::Instance(), &first);
    EXPECT_FALSE(secondHandle.IsAlive());
    EXPECT_EQ(fake->Installs().size(), 1u);
}

TEST_F(HelpShiftIngameManagerTest, WithoutAnAccountNothingIsInstalledOrAsked)
{
    eng::LogCapture log;
    // Empty settings are not a complete account, which turns the desk off even though an SDK
    // object was passed.
    HelpShiftIngameManager& help = AddManager(fake, {});
    // The first frame is when an active manager would send its first request.
    engine.RunFrame(0.1);
    help.ShowFaqs();
    EXPECT_TRUE(fake->Installs().empty());
    EXPECT_EQ(fake->UnreadCountRequests(), 0);
    EXPECT_TRUE(fake->FaqOptions().empty());
    EXPECT_TRUE(log.Contains("The support desk is off; the FAQ cannot open"));
}

TEST_F(HelpShiftIngameManagerTest, DesktopDeskHasNoMessagesAndReportsItsScreens)
{
    HelpShiftIngameManager& help = AddManager(std::make_shared<Platform::DesktopSupportDesk>());
    std::vector<std::int64_t> changes;
    help.OnMessageCountChange.Subscribe([&changes](std::int64_t count) { changes.push_back(count); });
    engine.RunFrame(0.1);
    engine.RunFrame(0.1);
    help.StartConversation();
    engine.RunFrame(0.1);
    // The second zero equals the first and is still announced: subscribers hear of each count
    // received, changed or not.
    EXPECT_EQ(changes, (std::vector<std::int64_t>{0, 0}));
    EXPECT_EQ(help.CachedCount(), 0);
}

TEST(SupportDeskSettingsTest, FileThenEnvironmentAndMalformedValuesAreDropped)
{
    eng::Log::SetStderrEnabled(false);
    pbtest::TempDir dir;
    // The domain is a number on purpose: it is dropped as not being text, while the id beside it
    // is kept.
    ASSERT_TRUE(eng::WriteFileAtomically(dir / "settings.json",
                                         R"({"support_platform_id": "file_id-1", "support_domain": 12})"));
    std::map<std::string, std::string> env;
    // Looks names up in a local map, so the test neither reads nor changes the environment of the
    // process.
    const eng::EnvReader reader = [&env](const char* name) -> std::optional<std::string> {
        const auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    eng::LogCapture log;
    auto settings = Services::SupportDeskSettings::Load(dir.Path(), reader);
    EXPECT_EQ(settings.platformId, "file_id-1");
    EXPECT_EQ(settings.domain, "");
    // An id without a domain is not a complete account; both are needed.
    EXPECT_FALSE(settings.Complete());

    env["PINBLOOM_SUPPORT_DOMAIN"] = "help.example.com";
    // The file also has an id, file_id-1, and the environment's value takes its place.
    env["PINBLOOM_SUPPORT_PLATFORM_ID"] = "env_id";
    settings = Services::SupportDeskSettings::Load(dir.Path(), reader);
    EXPECT_EQ(settings.platformId, "env_id");
    EXPECT_TRUE(settings.Complete());

    // Characters such as a slash or an ampersand make these values malformed. A malformed
    // environment value does not bring back the file's id.
    env["PINBLOOM_SUPPORT_DOMAIN"] = "evil.com/path?x=1";
    env["PINBLOOM_SUPPORT_PLATFORM_ID"] = "id&inject=1";
    settings = Services::SupportDeskSettings::Load(dir.Path(), reader);
    EXPECT_EQ(settings.domain, "");
    EXPECT_EQ(settings.platformId, "");
    // A rejected value must not be repeated in the log.
    EXPECT_FALSE(log.Contains("evil.com"));
    EXPECT_FALSE(log.Contains("inject"));
    eng::Log::SetStderrEnabled(true);
}

TEST(HelpShiftTaskCompletionTest, EachEndIsLoggedAndOnlyACompletedTaskAnswersTrue)
{
    using Outcome = Services::HelpShiftIngameManager::TaskOutcome;
    eng::Log::SetStderrEnabled(false);
    eng::LogCapture log;
    // A default outcome means completed, so an empty initializer is enough.
    EXPECT_TRUE(Services::HelpShiftIngameManager::LogTaskCompletion({}, "Install"));
    EXPECT_TRUE(log.Contains("Install completed"));
    EXPECT_FALSE(
        Services::HelpShiftIngameManager::LogTaskCompletion({Outcome::Status::Canceled, {}}, "Login"));
    EXPECT_TRUE(log.Contains("Login canceled."));
    // The first error has a code, which is logged in front of its message as Error.InvalidToken;
    // the second has none and still has its message logged.
    const Outcome faulted{Outcome::Status::Faulted,
                          {{std::string("InvalidToken"), "token refused"}, {std::nullopt, "socket closed"}}};
    EXPECT_FALSE(Services::HelpShiftIngameManager::LogTaskCompletion(faulted, "Register"));
    EXPECT_TRUE(log.Contains("Register encounted an error."));
    EXPECT_TRUE(log.Contains("Error.InvalidToken: token refused"));
    EXPECT_TRUE(log.Contains("socket closed"));
    eng::Log::SetStderrEnabled(true);
}

}  // namespace
