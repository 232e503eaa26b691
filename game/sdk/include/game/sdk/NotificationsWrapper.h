#pragma once

#include "game/sdk/INotificationsController.h"

#include <functional>
#include <memory>
#include <string_view>

namespace Services {

// The notifications module's handle on the platform controller. Main thread only.
class NotificationsWrapper {
public:
    // Reports the data of the notification that opened the app to analytics.
    using OpenedTracker = std::function<void(std::string_view data)>;

    NotificationsWrapper(std::unique_ptr<INotificationsController> controller, OpenedTracker trackOpened);

    // Reports the notification that opened the app, if any ("NOTIFICATION
    // OPENED <data>" and the tracker), registers the channel and cancels
    // everything planned before.
    void ControllerInit();
    void ScheduleNotification(std::string_view title, std::string_view body, float hoursDelay,
                              std::string_view data, int id);
    void RemoveSuperPinAndBallNotification();
    void TryRequestAuthorization();
    INotificationsController& Controller() { return *m_controller; }

private:
    std::unique_ptr<INotificationsController> m_controller;
    OpenedTracker m_trackOpened;
};

}  // namespace Services
