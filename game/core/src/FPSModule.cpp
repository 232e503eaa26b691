/*
 * Measures the frame rate over a sliding window of samples. ModuleUpdate adds up per-frame rates
 * until an interval has passed, then stores their mean as one sample; the two getters average the
 * stored samples. ModuleInit has to run first, as it clears the window and the running totals.
 */
#include "game/core/FPSModule.h"

#include "eng/core/Time.h"

#include <algorithm>

namespace Core::FPS {

namespace {

// A frame rate above this is a measuring artefact of a near-zero frame time.
constexpr float kMaxFrameRate = 100000.0f;

}  // namespace

void FPSModule::ModuleInit()
{
    BaseNonMonoModule::ModuleInit();
    perSecondRate.clear();
    perSecondRate.reserve(static_cast<std::size_t>(std::max(periodInSeconds, 1)));
    perFrameAverage = 0;
    perFrameCounter = 0;
    currentInterval = 0.0f;
}

void FPSModule::ModuleUpdate()
{
    const float frameTime = eng::Time::unscaledDeltaTime;
    // Written as a negated comparison so that a NaN frame time is rejected along with zero and
    // negative ones.
    if (!(frameTime > 0.0f)) {
        return;
    }
    perFrameCounter += 1;
    // This field holds a running sum until the interval closes. The cap comes before the cast
    // because a frame time of 1e-10 s would give 1e10, which does not fit in 32 bits.
    perFrameAverage += static_cast<std::int32_t>(std::min(1.0f / frameTime, kMaxFrameRate));
    currentInterval += frameTime;
    if (currentInterval > static_cast<float>(interval)) {
        // The counter was raised in this same call, so it is at least 1 here. Rates of 60, 50 and
        // 40 add up to 150 and are stored as 50.
        perFrameAverage /= perFrameCounter;
        perSecondRate.push_back(perFrameAverage);
        currentInterval = 0.0f;
        perFrameCounter = 0;
        perFrameAverage = 0;
        if (static_cast<std::int32_t>(perSecondRate.size()) >= periodInSeconds) {
            // New samples go to the back, so the front one is the oldest.
            perSecondRate.erase(perSecondRate.begin());
        }
    }
}

std::int32_t FPSModule::GetAverageFPS() const
{
    if (perSecondRate.empty()) {
        return 0;
    }
    std::int64_t sum = 0;
    for (std::int32_t rate : perSecondRate) {
        sum += rate;
    }
    return static_cast<std::int32_t>(sum / static_cast<std::int64_t>(perSecondRate.size()));
}

// Averages only the samples strictly above fpsOutlierLimit, so low dips do not pull the result
// down. It returns 0 both for an empty window and when no sample passes the limit.
std::int32_t FPSModule::GetFpsWithoutOutliers() const
{
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (std::int32_t rate : perSecondRate) {
        if (rate > fpsOutlierLimit) {
            sum += rate;
            ++count;
        }
    }
    return count == 0 ? 0 : static_cast<std::int32_t>(sum / count);
}

}  // namespace Core::FPS
