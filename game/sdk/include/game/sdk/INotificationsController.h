#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Services {

// The platform side of the game's reminders. Main thread only.
class INotificationsController {
public:
    virtual ~INotificationsController() = default;

    // Registers the game's notification channel.
    virtual void InitPlatform() = 0;
    // Asks the player for permission to notify where the platform needs it.
    virtual void TryRequestAuthorization() = 0;
    // Plans one notification at local now + hoursDelay hours; id 0 lets the
    // service choose, another id replaces what is planned under it.
    virtual void ScheduleNotification(std::string_view title, std::string_view body, float hoursDelay,
                                      std::string_view data, int id) = 0;
    virtual void RemoveScheduledNotifications() = 0;
    // Cancels both super-reminder notifications (ball and pin).
    virtual void RemovePinAndBallNotification() = 0;
    // The data of the notification that opened the app, or none.
    virtual std::optional<std::string> GetLastRespondedNotificationData() = 0;
    // Changes between the two are stored together at the end (one write for
    // a whole schedule); they nest.
    virtual void BeginChanges() = 0;
    virtual void CommitChanges() = 0;
};

}  // namespace Services
