#pragma once

#include "game/core/BaseNonMonoModule.h"

#include <cstdint>
#include <vector>

namespace Core::FPS {

// A rolling measure of the achieved frame rate: once per second of unscaled
// time it appends the mean of that second's per-frame rates, keeping at most
// nine. Updated every frame by the registry; its update allocates nothing
// once the list has reached its size. Main thread only.
class FPSModule : public BaseControllers::BaseNonMonoModule {
public:
    FPSModule() : BaseNonMonoModule("Core.FPS.FPSModule") {}

    void ModuleInit() override;
    // Frames with no elapsed time are not counted (their rate is unbounded).
    void ModuleUpdate() override;

    // The truncated mean of the per-second samples; 0 before the first full
    // second. Callers deciding on it must treat 0 as "not measured yet".
    std::int32_t GetAverageFPS() const;
    // The mean of the samples above fpsOutlierLimit; 0 when there are none.
    std::int32_t GetFpsWithoutOutliers() const;
    bool HasSamples() const { return !perSecondRate.empty(); }

    std::vector<std::int32_t> perSecondRate;
    std::int32_t periodInSeconds = 10;
    std::int32_t fpsOutlierLimit = 10;
    std::int32_t perFrameCounter = 0;
    std::int32_t perFrameAverage = 0;
    std::int32_t interval = 1;
    // Unscaled seconds of the current sample.
    float currentInterval = 0.0f;
};

}  // namespace Core::FPS
