#pragma once

#include "platform/notifications/NotificationChannel.h"
#include "platform/notifications/PlannedNotification.h"

#include <optional>
#include <string>

namespace Platform {

// The device's local-notification service as the game uses it. Main thread only.
class INotificationService {
public:
    virtual ~INotificationService() = default;

    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Plans the notification and answers its id (the given one, or a fresh
    // one when it is 0). A notification with the id of a planned one replaces it.
    virtual int Schedule(const PlannedNotification& notification) = 0;
    virtual void CancelAll() = 0;
    virtual void Cancel(int id) = 0;
    // The data of the notification that opened the app in this run, if any.
    virtual std::optional<std::string> LastRespondedData() const = 0;

    // Changes between BeginBatch and CommitBatch are stored together, once, at
    // the commit; batches nest, the outermost commit stores. Outside a batch
    // every change is stored at once.
    virtual void BeginBatch() = 0;
    virtual void CommitBatch() = 0;
};

}  // namespace Platform
