#pragma once

#include <string>

namespace Platform {

// A channel the app's notifications are posted on; the player can mute it.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    // 0 (none) to 5; 4 shows a heads-up notification.
    int importance = 3;

    friend bool operator==(const NotificationChannel&, const NotificationChannel&) = default;
};

}  // namespace Platform
