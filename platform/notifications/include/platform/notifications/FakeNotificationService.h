#pragma once

#include "platform/notifications/INotificationService.h"

#include <optional>
#include <string>
#include <vector>

namespace Platform {

// The notification service for tests: keeps the schedule in memory (same id
// replaces, as on the phone) and records every call in order.
class FakeNotificationService : public INotificationService {
public:
    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const PlannedNotification& notification) override;
    void CancelAll() override;
    void Cancel(int id) override;
    std::optional<std::string> LastRespondedData() const override { return openedFromData; }
    void BeginBatch() override { calls.push_back("BeginBatch"); }
    void CommitBatch() override { calls.push_back("CommitBatch"); }

    // What LastRespondedData answers.
    std::optional<std::string> openedFromData;

    std::vector<NotificationChannel> channels;
    // Every Schedule call, as asked (id 0 kept as 0).
    std::vector<PlannedNotification> scheduled;
    // What is planned now, with the ids the service gave.
    std::vector<PlannedNotification> planned;
    // "RegisterChannel", "Schedule", "CancelAll", "Cancel:<id>", "BeginBatch", "CommitBatch".
    std::vector<std::string> calls;

private:
    int m_nextId = 1000;
};

}  // namespace Platform
