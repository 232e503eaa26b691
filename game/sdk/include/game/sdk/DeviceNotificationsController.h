#pragma once

#include "game/sdk/INotificationsController.h"

#include "platform/notifications/INotificationService.h"

#include <memory>

namespace Services {

// The game's reminders over the device's notification service: channel
// "verdello-channel", the app's small and large icons, fire times on the
// player's local calendar from eng::Clock::Current(): the given hours after
// now, in the local offset of that moment. Main thread only.
class DeviceNotificationsController : public INotificationsController {
public:
    static constexpr const char* kChannelId = "verdello-channel";
    static constexpr const char* kSmallIcon = "icon_app_small";
    static constexpr const char* kLargeIcon = "icon_app_large";
    // The ids of the two super reminders (ball, pin).
    static constexpr int kSuperBallId = 367;
    static constexpr int kSuperPinId = 368;

    explicit DeviceNotificationsController(std::shared_ptr<Platform::INotificationService> service);

    void InitPlatform() override;
    // The desktop and the phone need no permission: nothing to ask.
    void TryRequestAuthorization() override {}
    void ScheduleNotification(std::string_view title, std::string_view body, float hoursDelay,
                              std::string_view data, int id) override;
    void RemoveScheduledNotifications() override;
    void RemovePinAndBallNotification() override;
    std::optional<std::string> GetLastRespondedNotificationData() override;
    void BeginChanges() override;
    void CommitChanges() override;

private:
    std::shared_ptr<Platform::INotificationService> m_service;
};

}  // namespace Services
