#pragma once

#include <string>

namespace Platform {

// The arguments of one backend event, in the order the plugin's SendEvent takes them.
struct BackendEventArgs {
    std::string eventName;
    int level = 0;
    int stage = 0;
    // Free text, often a JSON object.
    std::string context;
    // The configuration version once one is known, the build's version before.
    std::string appVersion;
    std::string deviceModel;
    std::string deviceId;
    // Empty on desktop: there is no advertising id.
    std::string advertisingId;
    std::string os;
    // Frame-rate samples as "[60,59,58]"; empty for every event but "ping".
    std::string fps;
    std::string source;
    std::string campaign;
};

}  // namespace Platform
