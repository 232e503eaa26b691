/*
 * Polls the platform for an attribution record from a coroutine run by the loader controller, and
 * forwards what it finds to Orlenta. Each pass looks the platform up again, compares the record's
 * network with the source Orlenta already holds, and sends only when they differ.
 */
#include "game/analytics/AttributionTracker.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/AttributionRawData.h"

#include "game/core/LoaderController.h"

#include "eng/core/Log.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/routine/WaitSecondsRealtime.h"

namespace Game::Analytics {

void AttributionTracker::TryTrackAdjustAttribution()
{
    Core::Startup::LoaderController::StartLoaderRoutine(TrackAttributionData());
}

eng::Routine AttributionTracker::TrackAttributionData()
{
    int tryCount = 0;
    bool obtained = false;
    do {
        Services::Analytics::AnalyticsPlatform& platform = Services::Analytics::AnalyticsPlatform::Current();
        // An empty optional means there is no record yet, so this pass only counts and waits.
        if (const std::optional<Platform::AttributionRecord> attribution =
                platform.Attribution().GetAttribution()) {
            obtained = true;
            const std::optional<std::string> source = platform.Orlenta().Source();
            // A missing source counts as different, so a first attribution is sent. Sending is
            // skipped when the stored source equals the network.
            if (!source || *source != attribution->network) {
                SendAttributionData(*attribution, tryCount);
            }
        }
        // Raised after the send, so a record found on the first poll is reported with tryCount 0.
        ++tryCount;
        co_await eng::WaitSecondsRealtime(kPollIntervalSeconds);
    } while (!obtained || tryCount > 5);
}

void AttributionTracker::SendAttributionData(const Platform::AttributionRecord& attribution, int tryCount)
{
    Services::Analytics::AnalyticsPlatform& platform = Services::Analytics::AnalyticsPlatform::Current();
    const std::string adid = platform.Attribution().GetAdid();
    platform.Orlenta().SendAttribution(attribution.network, attribution.campaign, attribution.creative,
                                       attribution.trackerToken, adid, attribution.adgroup);
    // The same record goes out a second time as a JSON event, which adds the tracker name, click
    // label and try count.
    platform.Orlenta().SendEvent("conversion_data",
                                 AttributionRawData::From(attribution, adid, tryCount).ToJson());
}

}  // namespace Game::Analytics
