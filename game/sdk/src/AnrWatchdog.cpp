/*
 * Starts the platform's ANR watchdog plugin and turns its stall notices into error reports. The
 * hooks given to SetHooks live in one process-wide object that Initialize and ReportError both
 * read, so they have to be installed before Initialize runs. A standard exception during start-up
 * ends as an error report and does not reach the caller.
 */
#include "game/sdk/AnrWatchdog.h"

#include "platform/analytics/IAnalyticsSdk.h"
#include "platform/watchdog/IAnrWatchdogPlugin.h"

#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/core/Time.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

namespace Services {

AnrWatchdog::Hooks& AnrWatchdog::Installed()
{
    static Hooks hooks;
    return hooks;
}

void AnrWatchdog::SetHooks(Hooks hooks)
{
    Installed() = std::move(hooks);
}

void AnrWatchdog::ReportError(std::string_view message, std::string_view cause)
{
    const Hooks& hooks = Installed();
    if (hooks.logError) {
        hooks.logError(message, cause);
    } else {
        eng::LogError("Lumeno", eng::Str(message, ": ", cause));
    }
}

void AnrWatchdog::Initialize(int timeout)
{
    Hooks& hooks = Installed();
    try {
        if (hooks.plugin == nullptr) {
            throw std::runtime_error("the watchdog plugin is not available");
        }
        eng::MainThreadQueue* queue = hooks.queue != nullptr ? hooks.queue : &eng::MainThreadQueue::Main();
        // The listener posts to the queue rather than reporting directly, so ReportError runs
        // where the queue is drained and not on whichever thread raises the callback. It is set
        // before the plugin's Initialize so that a stall noticed early already has a listener.
        hooks.plugin->SetStallListener(
            [queue](const Platform::AnrStall&) { queue->Post([] { ReportError("ANR Detected", "ANR"); }); });
        const bool detected = hooks.plugin->Initialize(timeout);
        eng::LogInfo("Lumeno", eng::Str("ANR Watchdog initialized with timeout [", timeout, "]"));
        if (hooks.crashReporter != nullptr) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f", eng::Time::realtimeSinceStartup);
            hooks.crashReporter->SetCrashCustomKey("ANR Watchdog", seconds);
        }
        if (detected) {
            ReportError("ANR Detected", "ANR");
        }
    } catch (const std::exception& error) {
        ReportError("ANR Watchdog initialization failure", error.what());
    }
}

}  // namespace Services
