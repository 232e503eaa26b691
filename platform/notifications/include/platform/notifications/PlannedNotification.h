#pragma once

#include <chrono>
#include <string>

namespace Platform {

// One notification planned for a moment on the player's local calendar.
struct PlannedNotification {
    // Replaces a planned notification with the same id; 0 asks the service for a fresh one.
    int id = 0;
    std::string channelId;
    std::string title;
    std::string body;
    std::string smallIcon;
    std::string largeIcon;
    // Handed back to the app when the player opens the app from it.
    std::string data;
    // Local wall-clock time, whole seconds.
    std::chrono::local_seconds fireTime{};

    friend bool operator==(const PlannedNotification&, const PlannedNotification&) = default;
};

}  // namespace Platform
