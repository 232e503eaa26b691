/*
 * Schedules local reminders in three groups: delayed ones from the data list, randomly picked
 * fixed ones at set local hours, and the two shop super reminders. ModuleInit plans them in one
 * batch between BeginChanges and CommitChanges, after the wrapper has removed the earlier
 * schedule. Local calendar times are turned into UTC moments through the clock's offset, then into
 * the delays in hours that the wrapper takes. A reminder whose title or body text is blank is
 * logged and left out.
 */
#include "game/sdk/NotificationsModule.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace Services {

namespace {

using namespace std::chrono;

constexpr const char* kChannel = "notifications";
// Reminders of the delayed list fire only from 09:00 to 20:59 local time.
constexpr int kFirstDelayedHour = 9;
constexpr int kLastDelayedHour = 20;
// The super reminders are moved into 10:00 .. 21:59 local time.
constexpr int kWindowStartHour = 10;
constexpr int kWindowEndHour = 21;

// A moment on the player's local calendar, in the offset of that moment
// (a summer-time switch between now and then moves it by the switch).
local_seconds LocalAt(const eng::Clock& clock, eng::Clock::TimePoint moment)
{
    return local_seconds{floor<seconds>(moment).time_since_epoch() +
                         seconds{clock.LocalOffsetSecondsAt(moment)}};
}

// The moment a local wall-clock time names. A time the spring switch skips
// is read in the offset before the switch (it comes out an hour later); an
// hour the autumn switch repeats is taken at its first pass.
eng::Clock::TimePoint MomentOf(const eng::Clock& clock, local_seconds wall)
{
    const auto utcIn = [&](int offsetSeconds) {
        return eng::Clock::TimePoint{wall.time_since_epoch() - seconds{offsetSeconds}};
    };
    // The current offset may not hold at the target time, so it only gives a rough guess; the
    // offsets a day on either side of it are those before and after a nearby switch.
    const eng::Clock::TimePoint guess = utcIn(clock.LocalOffsetSeconds());
    const eng::Clock::TimePoint early = utcIn(clock.LocalOffsetSecondsAt(guess - hours{24}));
    const eng::Clock::TimePoint late = utcIn(clock.LocalOffsetSecondsAt(guess + hours{24}));
    // A candidate counts only if it converts back to the same wall time. When +2 h falls back to
    // +1 h, 02:30 matches both 00:30 and 01:30 UTC, and the earlier wins.
    for (const eng::Clock::TimePoint candidate : {std::min(early, late), std::max(early, late)}) {
        if (LocalAt(clock, candidate) == wall) {
            return candidate;
        }
    }
    // Reached for a skipped time: going from +1 h to +2 h, 02:30 becomes 01:30 UTC, which reads
    // 03:30 locally.
    return utcIn(clock.LocalOffsetSecondsAt(guess - hours{24}));
}

int HourOf(local_seconds time)
{
    return static_cast<int>(hh_mm_ss{time - floor<days>(time)}.hours().count());
}

// Rounds up, so 3601 seconds give 2 hours.
std::int64_t CeilHours(eng::Clock::Duration span)
{
    return static_cast<std::int64_t>(std::ceil(duration<double>(span).count() / 3600.0));
}

// Moves a UTC time into the day window of the player's local calendar,
// keeping its minutes and seconds.
eng::Clock::TimePoint IntoWindow(const eng::Clock& clock, eng::Clock::TimePoint utc)
{
    const local_seconds local = LocalAt(clock, utc);
    const local_days day = floor<days>(local);
    const int hour = HourOf(local);
    local_seconds moved = local;
    if (hour < kWindowStartHour) {
        // 07:40 becomes 10:40 on the same day.
        moved = local + hours{kWindowStartHour - hour};
    } else if (hour > kWindowEndHour) {
        // 22:15 becomes 10:15 the next day; the last bracket is what is left after the whole
        // hours, here 15 minutes.
        moved = day + days{1} + hours{kWindowStartHour} + (local - day - hours{hour});
    }
    return moved == local ? utc : MomentOf(clock, moved);
}

}  // namespace

NotificationsModule::NotificationsModule(std::unique_ptr<INotificationsController> controller,
                                         const NotificationsData& data, Sources sources)
    : BaseNonMonoModule("Services.NotificationsModule"),
      m_wrapper(std::move(controller), sources.trackNotificationOpened),
      m_data(data),
      m_sources(std::move(sources))
{
}

void NotificationsModule::ModuleInit()
{
    BaseNonMonoModule::ModuleInit();
    INotificationsController& controller = m_wrapper.Controller();
    controller.BeginChanges();
    // Removes what was scheduled before, so it must run ahead of the first ScheduleNotification
    // call below.
    m_wrapper.ControllerInit();

    const eng::Clock& clock = eng::Clock::Current();
    const eng::Clock::TimePoint now = clock.UtcNow();
    for (const NotificationData& notification : m_data.notifications) {
        // Keeps non-finite delays away from llround below, which has no meaningful result for
        // them.
        if (notification.variants < 1 || !std::isfinite(notification.hoursDelay) ||
            notification.hoursDelay <= 0.0f) {
            eng::LogWarning(kChannel, eng::Str("Notification ", notification.translationKey,
                                               " has no variant or no delay and is skipped"));
            continue;
        }
        const int variant = eng::Random::Range(0, notification.variants);
        std::string title;
        std::string body;
        if (!Texts(notification.translationKey, variant, title, body)) {
            continue;
        }
        // The local hour the reminder fires at, in the offset of that moment.
        const int hour =
            HourOf(LocalAt(clock, now + seconds(std::llround(double{notification.hoursDelay} * 3600.0))));
        // Reminders outside the hours are dropped, not moved: at 22:15 a 3 h delay lands at 01:15
        // and is skipped, a 12 h one lands at 10:15 and is scheduled.
        if (hour >= kFirstDelayedHour && hour <= kLastDelayedHour) {
            m_wrapper.ScheduleNotification(title, body, notification.hoursDelay,
                                           "delayed_" + notification.translationKey, 0);
        }
    }

    if (Game::Config::LumenoConfig::Current().fixedNotificationEnabled) {
        SetFixedNotifications();
    }
    SetNotificationSuperBallAndPin();
    controller.CommitChanges();
}

void NotificationsModule::SetFixedNotifications()
{
    const eng::Clock& clock = eng::Clock::Current();
    const eng::Clock::TimePoint utcNow = clock.UtcNow();
    const local_seconds now = LocalAt(clock, utcNow);
    const int h = HourOf(now);
    const int d = static_cast<int>(weekday{floor<days>(now)}.c_encoding());
    // Each delay is counted in hours of the local calendar, so the reminder
    // lands on its hour also past a summer-time switch (which makes the
    // time until then an hour shorter or longer).
    const auto plan = [&](int delay) {
        if (delay >= 1) {
            const eng::Clock::TimePoint fire = MomentOf(clock, now + hours{delay});
            PlanRandomNotification(static_cast<float>(duration<double>(fire - utcNow).count() / 3600.0));
        }
    };
    // At 12:20 the first delay for 10 o'clock is -2 and is skipped, the one for 18 o'clock is 6
    // and fires at 18:20, as the current minutes are kept. The range covers today and the next 14
    // days.
    for (int n = 0; n <= 14; ++n) {
        plan(10 - h + 24 * n);
        plan(18 - h + 24 * n);
    }
    // Weekday 0 is Sunday, so this is Friday at 17 of the current week: on Wednesday at 9 it gives
    // 2 * 24 + 17 - 9 = 56. The next block does the same for Thursday.
    if (d <= 5) {
        plan(d == 5 ? 17 - h : (5 - d) * 24 + 17 - h);
    }
    if (d <= 4) {
        plan(d == 4 ? 17 - h : (4 - d) * 24 + 17 - h);
    }
    // Hours until hour 0 of the coming Sunday: Wednesday at 9 gives 168 - 72 - 9 = 87. Adding 137
    // = 5 * 24 + 17 reaches Friday at 17 of that week, and 113 = 4 * 24 + 17 Thursday at 17.
    const int base = 168 - 24 * d - h;
    plan(base + 137);
    plan(base + 113);
}

void NotificationsModule::SetRandomNotificationFromData(int hourDelay)
{
    PlanRandomNotification(static_cast<float>(hourDelay));
}

void NotificationsModule::PlanRandomNotification(float hoursDelay)
{
    const std::vector<NotificationData>& list = m_data.notifications;
    if (list.empty()) {
        return;
    }
    const NotificationData& notification =
        list[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
    // An upper bound of at least 1 keeps the range from being empty or reversed for an entry with
    // no variants.
    const int variant = eng::Random::Range(0, std::max(1, notification.variants));
    std::string title;
    std::string body;
    if (Texts(notification.translationKey, variant, title, body)) {
        m_wrapper.ScheduleNotification(title, body, hoursDelay, "fixed_" + notification.translationKey, 0);
    }
}

void NotificationsModule::SetNotificationSuperBallAndPin()
{
    m_wrapper.RemoveSuperPinAndBallNotification();
    const Game::Config::LumenoConfig& config = Game::Config::LumenoConfig::Current();
    const eng::Clock& clock = eng::Clock::Current();
    const eng::Clock::TimePoint now = clock.UtcNow();

    // Returns the moment the reminder was planned for, or nullopt when none was scheduled.
    const auto plan =
        [&](const std::optional<Core::DateTime>& last, std::int32_t intervalMinutes, const char* keyStem,
            const char* data, int id,
            const std::optional<eng::Clock::TimePoint>& ball) -> std::optional<eng::Clock::TimePoint> {
        if (!last) {
            return std::nullopt;
        }
        const eng::Clock::TimePoint due =
            eng::FromUnixSeconds(last->ToUnixSeconds()) + minutes{intervalMinutes};
        if (CeilHours(due - now) <= 0) {
            return std::nullopt;
        }
        if (ball && std::chrono::abs(due - *ball) < hours{1}) {
            return std::nullopt;
        }
        const eng::Clock::TimePoint moved = IntoWindow(clock, due);
        const std::string title =
            m_sources.localizedText ? m_sources.localizedText(std::string(keyStem) + "_header_1") : "";
        const std::string body =
            m_sources.localizedText ? m_sources.localizedText(std::string(keyStem) + "_text_1") : "";
        if (IsBlank(title) || IsBlank(body)) {
            eng::LogWarning(kChannel, eng::Str("Notification test for key ", keyStem,
                                               IsBlank(title) ? "_header_1" : "_text_1", " is not defined"));
            return std::nullopt;
        }
        // The delay is sent in whole hours, rounded up: 8 h 40 min becomes 9.
        m_wrapper.ScheduleNotification(title, body, static_cast<float>(CeilHours(moved - now)), data, id);
        return moved;
    };

    const auto ballTime = m_sources.lastOpenedBallTime ? m_sources.lastOpenedBallTime() : std::nullopt;
    const auto pinTime = m_sources.superPinTime ? m_sources.superPinTime() : std::nullopt;
    // The ball goes first, with no moment to compare against. Its result is handed to the pin,
    // which is dropped if due less than an hour from it; a ball that was not scheduled blocks
    // nothing.
    const auto ball = plan(ballTime, config.shopSuperBallMinutesInterval, "notification_super_ball",
                           "super_ball", SUPER_PIN_AND_BALL_ID, std::nullopt);
    plan(pinTime, config.shopSuperPinMinutesInterval, "notification_super_pin", "super_pin", SUPER_PIN_ID,
         ball);
}

void NotificationsModule::TryRequestAuthorization()
{
    m_wrapper.TryRequestAuthorization();
}

// On false the outputs may already be changed: a missing body leaves the title filled in.
bool NotificationsModule::Texts(const std::string& key, int variant, std::string& title,
                                std::string& body) const
{
    const std::string titleKey = eng::Str(key, HEADER_LOCALIZATION_PATH, "_", variant);
    const std::string bodyKey = eng::Str(key, TEXT_LOCALIZATION_PATH, "_", variant);
    title = m_sources.localizedText ? m_sources.localizedText(titleKey) : std::string();
    if (IsBlank(title)) {
        eng::LogWarning(kChannel, "Notification test for key " + titleKey + " is not defined");
        return false;
    }
    body = m_sources.localizedText ? m_sources.localizedText(bodyKey) : std::string();
    if (IsBlank(body)) {
        eng::LogWarning(kChannel, "Notification test for key " + bodyKey + " is not defined");
        return false;
    }
    return true;
}

bool NotificationsModule::IsBlank(const std::string& text)
{
    // An empty text is blank too, as all_of is true for no elements. The unsigned char matters
    // because isspace is undefined for most negative values.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace Services
