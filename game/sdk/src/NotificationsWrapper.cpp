/*
 * Stands between the notifications module and the platform controller it owns, and passes calls
 * on. ControllerInit also reports the last notification the player responded to, if the controller
 * has one.
 */
#include "game/sdk/NotificationsWrapper.h"

#include "eng/core/Log.h"

namespace Services {

NotificationsWrapper::NotificationsWrapper(std::unique_ptr<INotificationsController> controller,
                                           OpenedTracker trackOpened)
    : m_controller(std::move(controller)), m_trackOpened(std::move(trackOpened))
{
}

void NotificationsWrapper::ControllerInit()
{
    // A response is logged and tracked before the platform is set up.
    if (const std::optional<std::string> data = m_controller->GetLastRespondedNotificationData()) {
        eng::LogInfo("notifications", "NOTIFICATION OPENED " + *data);
        if (m_trackOpened) {
            m_trackOpened(*data);
        }
    }
    m_controller->InitPlatform();
    // Drops the earlier schedule, so reminders must be scheduled after ControllerInit, not before
    // it.
    m_controller->RemoveScheduledNotifications();
}

void NotificationsWrapper::ScheduleNotification(std::string_view title, std::string_view body,
                                                float hoursDelay, std::string_view data, int id)
{
    m_controller->ScheduleNotification(title, body, hoursDelay, data, id);
}

void NotificationsWrapper::RemoveSuperPinAndBallNotification()
{
    m_controller->RemovePinAndBallNotification();
}

void NotificationsWrapper::TryRequestAuthorization()
{
    m_controller->TryRequestAuthorization();
}

}  // namespace Services
