/*
 * Checks which local notifications the module plans, at what local time and with which texts. A
 * test sets the clock, the configuration and the sources the module reads, lets a module plan into
 * a notification service, then inspects the planned entries. Three kinds are told apart by their
 * data: the fixed schedule, the delayed reminders counted from the start, and the ball and pin
 * reminders with ids of their own. Most tests use a fake that records in memory, while one uses
 * the desktop service to check what is stored on disk. The current clock and configuration are
 * global, so the fixture installs them and takes them away again.
 */
#include "game/sdk/DeviceNotificationsController.h"
#include "game/sdk/NotificationsAuthorizationRequestController.h"
#include "game/sdk/NotificationsModule.h"

#include "game/core/LumenoConfig.h"

#include "platform/notifications/DesktopNotificationService.h"
#include "platform/notifications/FakeNotificationService.h"

#include "TempDir.h"

#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Random.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>

namespace {

using namespace std::chrono;
using Services::NotificationsModule;

// Local wall-clock time on a March 2025 day (the 2nd is a Sunday).
local_seconds Local(int day, int hour, int minute = 0)
{
    return local_days{year{2025} / March / day} + hours{hour} + minutes{minute};
}

class NotificationsModuleTest : public ::testing::Test {
protected:
    // The fixed random seed makes the choice of text variants repeatable from run to run.
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Clock::SetCurrent(&clock);
        eng::Random::InitState(7);
        Game::Config::LumenoConfig::SetCurrent(std::make_shared<Game::Config::LumenoConfig>(config));
    }
    void TearDown() override
    {
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        eng::Clock::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
    }

    // Starts the clock at a local time with the given offset from UTC.
    void StartAt(local_seconds local, hours offset = hours{0})
    {
        // A local time of 12:00 with an offset of -5 hours sets the clock to 17:00 UTC, so
        // LocalNow reads 12:00 again.
        clock.SetLocalOffsetSeconds(static_cast<int>(duration_cast<seconds>(offset).count()));
        clock.Set(eng::Clock::TimePoint{local.time_since_epoch() - offset});
    }
    void UseConfig()
    {
        // The current configuration is a copy, so a change to the config member takes effect only
        // after this call.
        Game::Config::LumenoConfig::SetCurrent(std::make_shared<Game::Config::LumenoConfig>(config));
    }

    // The source lambdas read the fixture's members when called, so a test can change ballOpened
    // or pinOpened after the module is made. The module must not outlive the fixture.
    std::unique_ptr<NotificationsModule> MakeModule(std::shared_ptr<Platform::INotificationService> service)
    {
        NotificationsModule::Sources sources;
        sources.localizedText = [this](const std::string& key) {
            // A text of blanks stands for a missing translation. Other keys come back with "T:" in
            // front, which lets a test see which key was looked up.
            return missing.count(key) ? "  " : "T:" + key;
        };
        sources.lastOpenedBallTime = [this] { return ballOpened; };
        sources.superPinTime = [this] { return pinOpened; };
        sources.trackNotificationOpened = [this](std::string_view text) { opened.emplace_back(text); };
        sources.userHasEarnedAtLeastOnePlant = [] { return false; };
        return std::make_unique<NotificationsModule>(
            std::make_unique<Services::DeviceNotificationsController>(std::move(service)), data,
            std::move(sources));
    }

    // Hours from the start to each planned notification whose data starts with the prefix.
    std::vector<double> Delays(std::string_view prefix) const
    {
        std::vector<double> out;
        // The delays count from the clock's present reading, so the clock must not be moved
        // between planning and this call.
        const local_seconds start = floor<seconds>(clock.LocalNow());
        for (const auto& p : fake->planned) {
            if (p.data.starts_with(prefix)) {
                out.push_back(duration<double>(p.fireTime - start).count() / 3600.0);
            }
        }
        // Sorted so that a comparison does not depend on the order of planning.
        std::sort(out.begin(), out.end());
        return out;
    }

    eng::ManualClock clock;
    Game::Config::LumenoConfig config;
    Services::NotificationsData data;
    // Keys whose lookup yields a blank text.
    std::set<std::string> missing;
    // Both times stay empty unless a test sets them, and then no ball or pin reminder is expected.
    std::optional<Core::DateTime> ballOpened;
    std::optional<Core::DateTime> pinOpened;
    std::vector<std::string> opened;
    // Shared with the module's controller, so the planned entries remain readable after the module
    // is gone. Assigning a new fake affects only modules made from it afterwards.
    std::shared_ptr<Platform::FakeNotificationService> fake =
        std::make_shared<Platform::FakeNotificationService>();
};

Core::DateTime Utc(eng::Clock::TimePoint time)
{
    // The result is dereferenced unchecked, so the moment has to be one that DateTime can
    // represent.
    return *Core::DateTime::TryFromUnixSeconds(eng::UnixSeconds(time));
}

TEST_F(NotificationsModuleTest, FixedScheduleLandsOnItsHours)
{
    struct Case {
        const char* name;
        local_seconds start;
        // Two a day over fifteen days makes 30, less those on the first day that are not at least
        // an hour ahead. Tuesday 12:00 has missed 10:00 and gets 29; Friday 18:00 has missed both
        // and gets 28; Saturday 09:00 keeps 10:00, exactly one hour away, and gets 30.
        std::size_t daily;
        // From Tuesday 12:00, Thursday 17:00 is 2 days and 5 hours away, which is 53, and a week
        // later is 221. Times already past are dropped, so Friday 18:00 keeps only next week's
        // pair. The week starts on Sunday: from Sunday the 2nd, this week's Thursday is the 6th,
        // 93 hours away.
        std::vector<double> weekly;
    };
    // Weekly delays: this week's Friday and Thursday at 17:00, next week's
    // Friday and Thursday at 17:00.
    const std::vector<Case> cases = {
        {"Tuesday 12:00", Local(4, 12), 29, {53, 77, 221, 245}},
        {"Friday 18:00", Local(7, 18), 28, {143, 167}},
        {"Tuesday 07:30", Local(4, 7, 30), 30, {58, 82, 226, 250}},
        {"Saturday 09:00", Local(8, 9), 30, {128, 152}},
        {"Sunday 20:00", Local(2, 20), 28, {93, 117, 261, 285}},
    };
    data.notifications = Services::NotificationsData::BuiltInList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case keeps the entries of the previous one out of the counts.
        fake = std::make_shared<Platform::FakeNotificationService>();
        StartAt(c.start);
        auto module = MakeModule(fake);
        module->SetFixedNotifications();

        std::size_t daily = 0;
        std::vector<double> weekly;
        for (const auto& p : fake->planned) {
            EXPECT_TRUE(p.data.starts_with("fixed_notification_")) << p.data;
            const auto time = p.fireTime - floor<days>(p.fireTime);
            const hh_mm_ss clockTime{time};
            // Planning moves in whole hours from the start, so the start's minutes carry over:
            // from 07:30 the entries fall at 10:30, 17:30 and 18:30.
            EXPECT_EQ(clockTime.minutes(), hh_mm_ss{c.start - floor<days>(c.start)}.minutes());
            EXPECT_GE(p.fireTime - c.start, hours{1});
            const auto hour = clockTime.hours().count();
            // The hour alone separates the two kinds, because the daily entries fall only at 10 or
            // 18.
            if (hour == 17) {
                weekly.push_back(duration<double>(p.fireTime - c.start).count() / 3600.0);
            } else {
                EXPECT_TRUE(hour == 10 || hour == 18) << hour;
                ++daily;
            }
            EXPECT_EQ(p.title.substr(0, 2), "T:");
        }
        std::sort(weekly.begin(), weekly.end());
        EXPECT_EQ(daily, c.daily);
        // Exact comparison of doubles works here because the delays are whole hours.
        EXPECT_EQ(weekly, c.weekly);
    }
}

TEST_F(NotificationsModuleTest, DelayedRemindersOnlyInTheDayAndSkipMissingTexts)
{
    // With the fixed schedule off and no ball or pin time set, only delayed reminders are planned,
    // which the loop over the planned entries relies on.
    config.fixedNotificationEnabled = false;
    UseConfig();
    data.notifications = Services::NotificationsData::BuiltInList();
    StartAt(Local(4, 22));
    // Variants come from the shared generator: leave out every body of the 36-hour reminder.
    for (int v = 0; v < 3; ++v) {
        missing.insert("notification_36h_text_" + std::to_string(v));
    }
    eng::LogCapture log;
    MakeModule(fake)->ModuleInit();

    // 22:00 + 3 h is 01:00 (night), + 12 h is 10:00, + 24 h is 22:00 ...
    EXPECT_EQ(Delays("delayed_"), (std::vector<double>{12, 60, 84}));
    EXPECT_TRUE(log.Contains("Notification test for key notification_36h_text_"));
    for (const auto& p : fake->planned) {
        // The data is "delayed_" followed by the translation key, so cutting the prefix leaves the
        // key the texts are built from.
        const std::string key = p.data.substr(std::string("delayed_").size());
        EXPECT_TRUE(p.title.starts_with("T:" + key + "_header_")) << p.title;
        // Title and body use the same variant.
        EXPECT_EQ(p.title.back(), p.body.back());
        EXPECT_EQ(p.channelId, "verdello-channel");
        EXPECT_EQ(p.smallIcon, "icon_app_small");
        EXPECT_EQ(p.largeIcon, "icon_app_large");
    }
}

// Berlin's clock: UTC+1, and UTC+2 from 01:00 UTC on the last Sunday of
// March to 01:00 UTC on the last Sunday of October.
class BerlinClock : public eng::ManualClock {
public:
    using eng::ManualClock::ManualClock;
    int LocalOffsetSeconds() const override { return LocalOffsetSecondsAt(UtcNow()); }
    // The offset depends on the moment asked about, not on the present, so a reminder planned
    // across a switch can be given the offset in force when it fires.
    int LocalOffsetSecondsAt(TimePoint moment) const override
    {
        const year y = year_month_day{floor<days>(moment)}.year();
        // For 2025 the switches fall on 30 March and 26 October at 01:00 UTC. The range below is
        // half-open: that instant in March already has 7200, and that instant in October is back
        // at 3600.
        const auto switchIn = [y](month m) { return sys_days{y / m / Sunday[last]} + hours{1}; };
        return moment >= switchIn(March) && moment < switchIn(October) ? 7200 : 3600;
    }
};

TEST_F(NotificationsModuleTest, RemindersPlannedBeforeASummerTimeSwitchKeepToTheirHours)
{
    // Using the offset of the start would turn both results round. In spring, 12 h later would
    // read 08:30 and be dropped while 24 h later would read 20:30 and be planned; in autumn the
    // reverse.
    struct Case {
        const char* name;
        sys_seconds startUtc;
        // The delayed reminders planned, and the local time each fires at.
        std::vector<std::pair<std::string, local_seconds>> delayed;
    };
    // Takes the month as well, since the spring case runs into April.
    const auto at = [](int month, int day, int hour, int minute) {
        return local_days{year{2025} / month / day} + hours{hour} + minutes{minute};
    };
    const std::vector<Case> cases = {
        // Saturday 20:30 CET, the night before the clocks go forward: 12 h
        // later it is 09:30 CEST (planned), 24 h later 21:30 CEST (not).
        {"spring",
         sys_days{year{2025} / March / 29} + hours{19} + minutes{30},
         {{"delayed_notification_12h", at(3, 30, 9, 30)},
          {"delayed_notification_36h", at(3, 31, 9, 30)},
          {"delayed_notification_60h", at(4, 1, 9, 30)},
          {"delayed_notification_84h", at(4, 2, 9, 30)}}},
        // Saturday 21:30 CEST, the night before the clocks go back: 12 h
        // later it is 08:30 CET (not planned), 24 h later 20:30 CET.
        {"autumn",
         sys_days{year{2025} / October / 25} + hours{19} + minutes{30},
         {{"delayed_notification_24h", at(10, 26, 20, 30)},
          {"delayed_notification_48h", at(10, 27, 20, 30)},
          {"delayed_notification_72h", at(10, 28, 20, 30)}}},
    };
    config.fixedNotificationEnabled = false;
    UseConfig();
    data.notifications = Services::NotificationsData::BuiltInList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BerlinClock berlin(eng::Clock::TimePoint{c.startUtc});
        // This clock lives for one pass of the loop only, so the fixture's clock is made current
        // again at the end of the pass.
        eng::Clock::SetCurrent(&berlin);
        fake = std::make_shared<Platform::FakeNotificationService>();
        MakeModule(fake)->ModuleInit();
        std::vector<std::pair<std::string, local_seconds>> delayed;
        for (const auto& p : fake->planned) {
            if (p.data.starts_with("delayed_")) {
                delayed.emplace_back(p.data, p.fireTime);
            }
        }
        // The pairs sort by key first. The hour counts in the keys have two digits here, so text
        // order equals time order and matches the expected lists.
        std::sort(delayed.begin(), delayed.end());
        EXPECT_EQ(delayed, c.delayed);

        // The fixed schedule lands on its local hours past the switch too.
        fake = std::make_shared<Platform::FakeNotificationService>();
        // A direct call plans the schedule even though the configuration switches it off; the
        // switch matters to ModuleInit.
        MakeModule(fake)->SetFixedNotifications();
        ASSERT_FALSE(fake->planned.empty());
        for (const auto& p : fake->planned) {
            const hh_mm_ss clockTime{p.fireTime - floor<days>(p.fireTime)};
            const auto hour = clockTime.hours().count();
            EXPECT_TRUE(hour == 10 || hour == 17 || hour == 18)
                << hour << " on day " << p.fireTime.time_since_epoch().count() / 86400;
            // Both starts are at half past and the offsets are whole hours, so the minutes stay at
            // 30 on either side of the switch.
            EXPECT_EQ(clockTime.minutes().count(), 30);
        }
        eng::Clock::SetCurrent(&clock);
    }
}

TEST_F(NotificationsModuleTest, ConfiguredListDropsUnusableEntries)
{
    eng::LogCapture log;
    // Only the first entry is usable. The others have no variants, a negative delay, a delay too
    // large for a float, a text for a delay, no key, or are not an object at all.
    data.LoadFrom(nlohmann::json::parse(R"([
        {"translationKey": "a", "hoursDelay": 5, "variants": 2},
        {"translationKey": "b", "hoursDelay": 5, "variants": 0},
        {"translationKey": "c", "hoursDelay": -3, "variants": 1},
        {"translationKey": "d", "hoursDelay": 1e300, "variants": 1},
        {"translationKey": "e", "hoursDelay": "soon", "variants": 1},
        {"hoursDelay": 5, "variants": 1},
        7
    ])"));
    ASSERT_EQ(data.notifications.size(), 1u);
    EXPECT_EQ(data.notifications[0], (Services::NotificationData{"a", 5.0f, 2}));
    EXPECT_TRUE(log.Contains("Scheduled notification b needs at least one variant"));
    EXPECT_TRUE(log.Contains("Scheduled notification c has a hoursDelay of -3"));

    // When no usable entry is left, the built-in list takes over instead of an empty one.
    data.LoadFrom(nlohmann::json::parse(R"([{"translationKey": "b", "hoursDelay": 5, "variants": 0}])"));
    EXPECT_EQ(data.notifications, Services::NotificationsData::BuiltInList());
    data.LoadFrom(std::nullopt);
    EXPECT_EQ(data.notifications, Services::NotificationsData::BuiltInList());
    data.LoadFrom(nlohmann::json{{"not", "a list"}});
    EXPECT_EQ(data.notifications, Services::NotificationsData::BuiltInList());
}

TEST_F(NotificationsModuleTest, SuperRemindersKeepTheirOwnIdsAndTheLocalDayWindow)
{
    // Searches whichever fake is current. The pointer leads into its planned list, so it must not
    // be used after that list is cleared or planned anew.
    const auto planned = [this](int id) -> const Platform::PlannedNotification* {
        for (const auto& p : fake->planned) {
            if (p.id == id) {
                return &p;
            }
        }
        return nullptr;
    };
    // Reuses the local helper's numbers unchanged as UTC, so day and hour mean UTC whatever offset
    // the clock has.
    const auto utcAt = [](int day, int hour, int minute) {
        return eng::Clock::TimePoint{Local(day, hour, minute).time_since_epoch()};
    };
    // Ball and pin become free 240 minutes after they were last taken.
    const auto takenFor = [](eng::Clock::TimePoint due) { return Utc(due - minutes{240}); };

    // Free at 23:15 UTC in a UTC time zone: planned for the next morning.
    StartAt(Local(4, 12));
    ballOpened = takenFor(utcAt(4, 23, 15));
    pinOpened = takenFor(utcAt(4, 15, 0));
    auto module = MakeModule(fake);
    module->SetNotificationSuperBallAndPin();
    ASSERT_NE(planned(367), nullptr);
    EXPECT_EQ(planned(367)->data, "super_ball");
    EXPECT_EQ(planned(367)->title, "T:notification_super_ball_header_1");
    // 10:15 the next day is 22.25 h away, planned after whole hours.
    EXPECT_EQ(planned(367)->fireTime, Local(5, 11, 0));
    ASSERT_NE(planned(368), nullptr) << "the pin reminder must not replace the ball reminder";
    EXPECT_EQ(planned(368)->data, "super_pin");
    // The pin is due in exactly three hours, so nothing is rounded and it fires at 15:00.
    EXPECT_EQ(planned(368)->fireTime, Local(4, 15, 0));

    // Planning again cancels both first.
    module->SetNotificationSuperBallAndPin();
    // Two entries, not four: the earlier pair was cancelled before the new one was added.
    EXPECT_EQ(fake->planned.size(), 2u);
    EXPECT_NE(std::find(fake->calls.begin(), fake->calls.end(), "Cancel:368"), fake->calls.end());

    // Thirty minutes apart: the ball reminder only.
    fake->planned.clear();
    ballOpened = takenFor(utcAt(4, 15, 0));
    pinOpened = takenFor(utcAt(4, 15, 30));
    module->SetNotificationSuperBallAndPin();
    EXPECT_NE(planned(367), nullptr);
    EXPECT_EQ(planned(368), nullptr);

    // The ball is free already: the pin reminder is planned on its own,
    // whatever the ball's past time.
    fake->planned.clear();
    ballOpened = takenFor(utcAt(4, 11, 30));
    pinOpened = takenFor(utcAt(4, 12, 0) + minutes{20});
    module->SetNotificationSuperBallAndPin();
    EXPECT_EQ(planned(367), nullptr);
    ASSERT_NE(planned(368), nullptr);
    // The pin is due at 12:20, only 20 minutes away, which is rounded up to one whole hour from
    // 12:00.
    EXPECT_EQ(planned(368)->fireTime, Local(4, 13, 0));

    // Five hours behind UTC: 02:00 UTC is 21:00 local, inside the day window,
    // so the reminder is not moved to a morning that is night for the player.
    fake = std::make_shared<Platform::FakeNotificationService>();
    // The start is now 17:00 UTC, so a ball due at 02:00 UTC is nine whole hours away, at 21:00
    // local time.
    StartAt(Local(4, 12), hours{-5});
    ballOpened = takenFor(utcAt(5, 2, 0));
    pinOpened.reset();
    MakeModule(fake)->SetNotificationSuperBallAndPin();
    ASSERT_NE(planned(367), nullptr);
    EXPECT_EQ(planned(367)->fireTime, Local(4, 21, 0));
}

TEST_F(NotificationsModuleTest, StartReportsTheOpeningNotificationAndReplansInOneWrite)
{
    pbtest::TempDir dir;
    data.notifications = Services::NotificationsData::BuiltInList();
    StartAt(Local(4, 7, 30));
    {
        auto stale = std::make_shared<Platform::DesktopNotificationService>(dir.Path());
        Platform::PlannedNotification old;
        old.data = "from_an_older_version";
        // 20 March lies after the start on 4 March, so this entry is still pending when the new
        // service reads the folder and can only vanish through replanning.
        old.fireTime = Local(20, 10);
        stale->Schedule(old);
    }
    // The second argument is the data of the notification that opened the app, which the module
    // has to report.
    auto service =
        std::make_shared<Platform::DesktopNotificationService>(dir.Path(), "delayed_notification_3h");
    // Taken just now at 07:30, the ball is due at 11:30, so its reminder joins the plan.
    ballOpened = Utc(clock.UtcNow());
    eng::LogCapture log;
    MakeModule(service)->ModuleInit();

    EXPECT_TRUE(log.Contains("NOTIFICATION OPENED delayed_notification_3h"));
    EXPECT_EQ(opened, std::vector<std::string>{"delayed_notification_3h"});
    // The cancelling and the many new entries of one start must reach the disk as a single write.
    EXPECT_EQ(service->StoreCount(), 1);
    ASSERT_EQ(service->Channels().size(), 1u);
    EXPECT_EQ(service->Channels()[0],
              (Platform::NotificationChannel{"verdello-channel", "Local notifications",
                                             "Verdello notifications", 4}));
    // A second service on the same folder reads the plan back, so the checks below cover what was
    // stored and not only what is in memory.
    const auto stored = Platform::DesktopNotificationService(dir.Path()).Planned();
    EXPECT_EQ(stored.size(), service->Planned().size());
    // From Tuesday 07:30 the fixed schedule alone gives 30 daily and 4 weekly entries.
    EXPECT_GT(stored.size(), 30u);
    EXPECT_TRUE(std::none_of(stored.begin(), stored.end(),
                             [](const auto& p) { return p.data == "from_an_older_version"; }));
    EXPECT_TRUE(
        std::any_of(stored.begin(), stored.end(), [](const auto& p) { return p.data == "super_ball"; }));
}

TEST_F(NotificationsModuleTest, PermissionWaitsForTheFirstPlantOnlyWhenConfigured)
{
    Game::Config::LumenoConfig waiting;
    waiting.requestNotificationsAuthorizationAfterFirstPlant = true;
    using Services::NotificationsAuthorizationRequestController;
    // The default configuration allows the request with no plant earned. With the option set, the
    // second argument, whether a plant has been earned, decides.
    EXPECT_TRUE(NotificationsAuthorizationRequestController::IsAuthorizationRequestAllowed(config, false));
    EXPECT_FALSE(NotificationsAuthorizationRequestController::IsAuthorizationRequestAllowed(waiting, false));
    EXPECT_TRUE(NotificationsAuthorizationRequestController::IsAuthorizationRequestAllowed(waiting, true));
}

}  // namespace
