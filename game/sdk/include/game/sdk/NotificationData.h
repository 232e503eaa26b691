#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace Services {

// One delayed reminder: its text keys' stem, when it fires after the start
// and how many text variants it has. Also an entry of the configuration's
// "scheduledNotifications" list, with the field names as JSON keys.
struct NotificationData {
    std::string translationKey;
    // Hours after the start; only finite values above 0 are planned.
    float hoursDelay = 0.0f;
    // Text variants 0 .. variants-1; at least 1.
    int variants = 1;

    // The entry from its JSON object; none (after one warning on "[Notifications]"
    // naming the fault) for anything but an object with a non-empty text key,
    // a finite delay above 0 and at least one variant.
    static std::optional<NotificationData> FromJson(const nlohmann::json& entry);

    friend bool operator==(const NotificationData&, const NotificationData&) = default;
};

}  // namespace Services
