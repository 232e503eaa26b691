#pragma once

#include <functional>
#include <string_view>

namespace eng {
class MainThreadQueue;
}

namespace Platform {
class IAnalyticsSdk;
class IAnrWatchdogPlugin;
}  // namespace Platform

namespace Services {

// Starts the not-responding watchdog and reports what it detects as SDK
// errors ("ANR Detected" with the cause "ANR"). Stalls seen by the watchdog's
// thread are reported on the main thread once it runs again. Main thread only.
class AnrWatchdog {
public:
    struct Hooks {
        // Must outlive the watch; none makes Initialize report a failure.
        Platform::IAnrWatchdogPlugin* plugin = nullptr;
        // Gets the custom key "ANR Watchdog"; may be null.
        Platform::IAnalyticsSdk* crashReporter = nullptr;
        // Where stall reports go to reach the main thread; null is the engine's queue.
        eng::MainThreadQueue* queue = nullptr;
        // The SDK's error report with its cause; empty writes an error line on "Lumeno".
        std::function<void(std::string_view message, std::string_view cause)> logError;
    };

    // Installed by the SDK object before the post-init.
    static void SetHooks(Hooks hooks);
    // timeout: milliseconds without a main-loop tick that count as not responding.
    static void Initialize(int timeout);

private:
    static Hooks& Installed();
    static void ReportError(std::string_view message, std::string_view cause);
};

}  // namespace Services
