/*
 * Records each call by name and keeps the resulting plan in memory, so a test can check both what
 * was asked for and what would still be pending.
 */
#include "platform/notifications/FakeNotificationService.h"

#include <algorithm>

namespace Platform {

void FakeNotificationService::RegisterChannel(const NotificationChannel& channel)
{
    calls.push_back("RegisterChannel");
    channels.push_back(channel);
}

int FakeNotificationService::Schedule(const PlannedNotification& notification)
{
    calls.push_back("Schedule");
    scheduled.push_back(notification);
    // The request list keeps the notification as it came, so an id of 0 stays visible there, while
    // the plan holds a copy with the id filled in.
    PlannedNotification given = notification;
    if (given.id == 0) {
        given.id = m_nextId++;
    }
    const auto it = std::find_if(planned.begin(), planned.end(),
                                 [&](const PlannedNotification& p) { return p.id == given.id; });
    if (it != planned.end()) {
        *it = given;
    } else {
        planned.push_back(given);
    }
    return given.id;
}

void FakeNotificationService::CancelAll()
{
    calls.push_back("CancelAll");
    planned.clear();
}

void FakeNotificationService::Cancel(int id)
{
    calls.push_back("Cancel:" + std::to_string(id));
    std::erase_if(planned, [id](const PlannedNotification& p) { return p.id == id; });
}

}  // namespace Platform
