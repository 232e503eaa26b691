#pragma once

#include <cstdint>

namespace Game::Config {
class LumenoConfig;
}

namespace Game::Analytics {

// The configuration's session-time switches.
struct FirebaseEvents {
    // Session time is counted and reported at all.
    bool enableSessionTimeEvent = true;
    // A session-time event is also sent when the app pauses, resumes or quits.
    bool applicationInOut = true;
    // Seconds between periodic session-time events; 0 or below sends none.
    std::int32_t sessionTime = 20;

    // The record from the configuration's analytics-event switches section:
    // members missing or of the wrong kind keep their defaults (the wrong
    // kind with a warning).
    static FirebaseEvents FromConfig(const Config::LumenoConfig& config);
};

}  // namespace Game::Analytics
