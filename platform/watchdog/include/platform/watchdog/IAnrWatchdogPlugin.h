#pragma once

#include "platform/watchdog/AnrStall.h"

#include <functional>

namespace Platform {

// The not-responding watchdog as the SDK starts it.
class IAnrWatchdogPlugin {
public:
    // Runs on the watchdog's own thread, once per stall, while the main thread
    // is still stuck: it must not wait for the main thread.
    using StallListener = std::function<void(const AnrStall&)>;

    virtual ~IAnrWatchdogPlugin() = default;

    // Starts watching with the time-out in milliseconds (a later call only
    // changes the time-out). Answers true when the main thread is already
    // found not responding. Throws when the watchdog cannot start (a time-out
    // that is not positive, no thread).
    virtual bool Initialize(int timeoutMilliseconds) = 0;
    // Installed before Initialize; an empty listener reports nothing.
    virtual void SetStallListener(StallListener listener) = 0;
};

}  // namespace Platform
