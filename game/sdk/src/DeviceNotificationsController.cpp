/*
 * Turns a title, a body and a delay in hours into a planned local notification and hands it to the
 * platform's notification service. InitPlatform registers the channel under the same id that
 * ScheduleNotification writes into each notification, so the two must stay in step. Scheduling,
 * cancelling and batching go straight to the service, and the controller keeps no list of its own
 * of what is pending.
 */
#include "game/sdk/DeviceNotificationsController.h"

#include "eng/core/Clock.h"

#include <chrono>
#include <cmath>

namespace Services {

DeviceNotificationsController::DeviceNotificationsController(
    std::shared_ptr<Platform::INotificationService> service)
    : m_service(std::move(service))
{
}

void DeviceNotificationsController::InitPlatform()
{
    m_service->RegisterChannel({kChannelId, "Local notifications", "Verdello notifications", 4});
}

void DeviceNotificationsController::ScheduleNotification(std::string_view title, std::string_view body,
                                                         float hoursDelay, std::string_view data, int id)
{
    const eng::Clock& clock = eng::Clock::Current();
    // Widened to double and rounded to the nearest whole second: 1.5 hours gives 5400 s, 0.25
    // gives 900 s.
    const eng::Clock::TimePoint fire =
        clock.UtcNow() + std::chrono::seconds(std::llround(double{hoursDelay} * 3600.0));
    Platform::PlannedNotification notification;
    notification.id = id;
    notification.channelId = kChannelId;
    notification.title = title;
    notification.body = body;
    notification.smallIcon = kSmallIcon;
    notification.largeIcon = kLargeIcon;
    notification.data = data;
    // The local time of that moment, in the offset it has then.
    notification.fireTime =
        std::chrono::local_seconds{std::chrono::floor<std::chrono::seconds>(fire).time_since_epoch() +
                                   std::chrono::seconds{clock.LocalOffsetSecondsAt(fire)}};
    m_service->Schedule(notification);
}

void DeviceNotificationsController::RemoveScheduledNotifications()
{
    m_service->CancelAll();
}

// Cancels by fixed id, so it reaches only notifications that were scheduled with kSuperBallId or
// kSuperPinId.
void DeviceNotificationsController::RemovePinAndBallNotification()
{
    m_service->Cancel(kSuperBallId);
    m_service->Cancel(kSuperPinId);
}

std::optional<std::string> DeviceNotificationsController::GetLastRespondedNotificationData()
{
    return m_service->LastRespondedData();
}

void DeviceNotificationsController::BeginChanges()
{
    m_service->BeginBatch();
}

void DeviceNotificationsController::CommitChanges()
{
    m_service->CommitBatch();
}

}  // namespace Services
