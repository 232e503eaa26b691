#pragma once

#include "game/sdk/NotificationData.h"

#include "game/core/SavedRecord.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace Services {

// The data module's list of delayed reminders: the configuration's
// "scheduledNotifications" when it holds at least one usable entry, else the
// built-in list. Main thread only.
class NotificationsData : public Game::Data::SavedRecord {
public:
    // Reads the installed configuration record.
    void LoadData() override;
    // The same from a "scheduledNotifications" section (none when absent).
    void LoadFrom(const std::optional<nlohmann::json>& section);

    // "notification_3h" at 3 h ... "notification_84h" at 84 h, 3 variants each.
    static std::vector<NotificationData> BuiltInList();

    std::vector<NotificationData> notifications;
};

}  // namespace Services
