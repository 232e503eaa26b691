/*
 * Starts the performance tuner when the object starts, logs the code it returns and then logs the
 * name of each request its upload listener reports.
 */
#include "game/sdk/APTInitializer.h"

#include "platform/telemetry/IPerformanceTuner.h"

#include "eng/core/Log.h"

namespace Services {

void APTInitializer::Start()
{
    if (!tuner) {
        eng::LogWarning("Lumeno", "APT not started: no performance tuner");
        return;
    }
    eng::LogInfo("Lumeno", "APT started with code: " + tuner->Start());
    tuner->SetUploadListener([](const std::string& requestName) {
        eng::LogInfo("Lumeno", "APT perormance check: " + requestName);
    });
}

}  // namespace Services
