/*
 * Counts seconds of unpaused running time and reports the running total as an analytics event.
 * Start launches a routine that adds one to a total held in the settings store, and a report goes
 * out when the total reaches a multiple of the configured interval. Awake adds further reports on
 * pause changes and on quit. The switches are read from the config again for each tick and report.
 */
#include "game/analytics/SessionTimeUpdater.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/SessionTimeEvent.h"

#include "game/core/LumenoConfig.h"

#include "eng/app/AppEvents.h"
#include "eng/core/Log.h"
#include "eng/routine/WaitSecondsRealtime.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"

#include <charconv>
#include <exception>
#include <string>

namespace Game::Analytics {

// Copies the base part alone; the new component does not take over the other's subscriptions.
SessionTimeUpdater::SessionTimeUpdater(const SessionTimeUpdater& other) : eng::Component(other) {}

std::uint64_t SessionTimeUpdater::SessionTime()
{
    const std::string text = eng::SettingsStore::Main().GetString(kSessionTimeKey, "0");
    std::uint64_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be an unsigned number. Empty text, 12x or an overflowing value counts as
    // 0, so the next tick stores 1.
    if (error != std::errc() || end != text.data() + text.size()) {
        return 0;
    }
    return seconds;
}

void SessionTimeUpdater::SetSessionTime(std::uint64_t seconds)
{
    eng::SettingsStore::Main().SetString(kSessionTimeKey, std::to_string(seconds));
}

void SessionTimeUpdater::CountSecond(const FirebaseEvents& switches)
{
    if (!switches.enableSessionTimeEvent) {
        return;
    }
    const std::uint64_t total = SessionTime() + 1;
    SetSessionTime(total);
    // The interval is tested first because modulo by zero is undefined. With an interval of 60,
    // totals 60 and 120 report and 61 does not.
    if (switches.sessionTime > 0 && total % static_cast<std::uint64_t>(switches.sessionTime) == 0) {
        Services::Analytics::AnalyticsPlatform::Current().Analytics().TrackEvent(SessionTimeEvent(total));
    }
}

void SessionTimeUpdater::ReportApplicationInOut(const FirebaseEvents& switches)
{
    if (switches.enableSessionTimeEvent && switches.applicationInOut) {
        Services::Analytics::AnalyticsPlatform::Current().Analytics().TrackEvent(
            SessionTimeEvent(SessionTime()));
    }
}

void SessionTimeUpdater::Awake()
{
    gameObject().world().DontDestroyOnLoad(gameObject());
    // A listener must not throw into the window front end that notifies.
    const auto report = [] {
        try {
            ReportApplicationInOut(FirebaseEvents::FromConfig(Config::LumenoConfig::Current()));
        } catch (const std::exception& failure) {
            eng::LogError("Analytics", eng::Str("Session time not reported: ", failure.what()));
        }
    };
    // The new pause state is ignored, so pausing and resuming both report.
    m_pauseSubscription = eng::AppEvents::OnPauseChanged().Connect([report](bool) { report(); });
    m_quitSubscription = eng::AppEvents::OnQuit().Connect(report);
}

void SessionTimeUpdater::Start()
{
    StartRoutine(CountRoutine());
}

void SessionTimeUpdater::OnDestroy()
{
    m_pauseSubscription.Reset();
    m_quitSubscription.Reset();
}

eng::Routine SessionTimeUpdater::CountRoutine()
{
    // If the switch is off now, this routine ends for good and turning it on later does not revive
    // it. Turning it off later is handled by CountSecond, which then skips the tick.
    if (!FirebaseEvents::FromConfig(Config::LumenoConfig::Current()).enableSessionTimeEvent) {
        co_return;
    }
    while (true) {
        co_await eng::WaitSecondsRealtime(1.0f);
        // A wait that ends while the app is paused adds nothing.
        if (!eng::AppEvents::IsPaused()) {
            CountSecond(FirebaseEvents::FromConfig(Config::LumenoConfig::Current()));
        }
    }
}

}  // namespace Game::Analytics
