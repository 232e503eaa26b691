/*
 * Starts the attribution SDK with a copy of the config whose callback posts each record to the
 * main-thread queue, so the game's callback runs from there; an unset callback stays unset.
 */
#include "game/sdk/MainThreadAttributionSdk.h"

#include "eng/core/MainThreadQueue.h"

namespace Services {

void MainThreadAttributionSdk::Start(const Platform::AttributionConfig& config)
{
    Platform::AttributionConfig forwarded = config;
    if (config.onAttributionChanged) {
        forwarded.onAttributionChanged = [queue = &m_queue, callback = config.onAttributionChanged](
                                             const Platform::AttributionRecord& record) {
            queue->Post([callback, record] { callback(record); });
        };
    }
    m_sdk.Start(forwarded);
}

}  // namespace Services
