/*
 * Fills the reminder list from the config section and falls back to a fixed built-in list when
 * that yields no usable entry. Missing, null, non-list and empty sections, and lists whose entries
 * all fail FromJson, end the same way.
 */
#include "game/sdk/NotificationsData.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

namespace Services {

void NotificationsData::LoadData()
{
    LoadFrom(Game::Config::LumenoConfig::Current().scheduledNotifications.value);
}

void NotificationsData::LoadFrom(const std::optional<nlohmann::json>& section)
{
    // Cleared first, so a repeated load replaces the list instead of adding to it.
    notifications.clear();
    if (section && !section->is_null()) {
        if (section->is_array()) {
            for (const nlohmann::json& entry : *section) {
                // Bad entries are dropped one by one; the valid ones around them stay.
                if (auto data = NotificationData::FromJson(entry)) {
                    notifications.push_back(std::move(*data));
                }
            }
        } else {
            eng::LogWarning("notifications",
                            "scheduledNotifications is not a list; the built-in reminders are used");
        }
    }
    if (notifications.empty()) {
        notifications = BuiltInList();
    }
}

std::vector<NotificationData> NotificationsData::BuiltInList()
{
    return {
        {"notification_3h", 3.0f, 3},   {"notification_12h", 12.0f, 3}, {"notification_24h", 24.0f, 3},
        {"notification_36h", 36.0f, 3}, {"notification_48h", 48.0f, 3}, {"notification_60h", 60.0f, 3},
        {"notification_72h", 72.0f, 3}, {"notification_84h", 84.0f, 3},
    };
}

}  // namespace Services
