#pragma once

#include "game/sdk/NotificationsData.h"
#include "game/sdk/NotificationsWrapper.h"

#include "game/core/BaseNonMonoModule.h"
#include "game/core/DateTime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Game::Config {
class LumenoConfig;
}

namespace Services {

// Plans the game's reminders afresh at every start: everything planned
// before is cancelled, then the delayed reminders, the fixed daily and weekly
// schedule (when the configuration enables it) and the super ball and pin
// reminders. Dates come from eng::Clock::Current(), choices from eng::Random.
// Delays are hours of elapsed time; a local hour is read in the offset of
// the moment it names, so summer-time switches move no reminder out of its
// window. Main thread only.
class NotificationsModule : public BaseControllers::BaseNonMonoModule {
public:
    // The explicit id of the super-ball reminder.
    static constexpr int SUPER_PIN_AND_BALL_ID = 367;
    // The super-pin reminder has an id of its own, so that planning it does
    // not replace the ball reminder.
    static constexpr int SUPER_PIN_ID = 368;
    static constexpr const char* HEADER_LOCALIZATION_PATH = "_header";
    static constexpr const char* TEXT_LOCALIZATION_PATH = "_text";

    // What the module reads of other features.
    struct Sources {
        // The game's text for a key in the current language; blank when missing.
        std::function<std::string(const std::string& key)> localizedText;
        // UTC times of the last free super ball and super pin; none when unknown.
        std::function<std::optional<Core::DateTime>()> lastOpenedBallTime;
        std::function<std::optional<Core::DateTime>()> superPinTime;
        // Analytics report of the notification that opened the app.
        NotificationsWrapper::OpenedTracker trackNotificationOpened;
        // Whether the player has earned a plant (gates the permission request).
        std::function<bool()> userHasEarnedAtLeastOnePlant;
    };

    // The data record must outlive the module; the configuration is read
    // from Game::Config::LumenoConfig::Current() at each call.
    NotificationsModule(std::unique_ptr<INotificationsController> controller, const NotificationsData& data,
                        Sources sources);

    void ModuleInit() override;
    void SetFixedNotifications();
    // A random reminder of the list with a random variant, hourDelay hours from now.
    void SetRandomNotificationFromData(int hourDelay);
    // Re-plans both super reminders; also after a rewarded super unlock.
    void SetNotificationSuperBallAndPin();
    void TryRequestAuthorization();
    // One notification planned by hand (the debug panels' test notification).
    void ScheduleNotification(std::string_view title, std::string_view body, float hoursDelay,
                              std::string_view data, int id)
    {
        m_wrapper.ScheduleNotification(title, body, hoursDelay, data, id);
    }

    const Sources& GetSources() const { return m_sources; }

private:
    void PlanRandomNotification(float hoursDelay);
    // The title and body of a reminder's variant; none (logged) when either is blank.
    bool Texts(const std::string& key, int variant, std::string& title, std::string& body) const;
    static bool IsBlank(const std::string& text);

    NotificationsWrapper m_wrapper;
    const NotificationsData& m_data;
    Sources m_sources;
};

}  // namespace Services
