#pragma once

#include "game/analytics/CpaEvent.h"
#include "game/analytics/CpaEventTracker.h"
#include "game/analytics/CpaOnceFlags.h"
#include "game/analytics/IAnalyticsService.h"
#include "game/analytics/ICpaEventsService.h"

#include <memory>
#include <vector>

namespace eng {
class MainThreadQueue;
}

namespace Services::Analytics {

// Counts completed levels and ad impressions over the life of the install
// (stored ints "CpaEventsService.MaxCompletedLevel", ".AdImpressionsInt",
// ".AdImpressionsRwd", written without a flush of their own) and tells the
// configured milestone trackers. Trackers send CpaAnalyticsEvents through the
// analytics service; a counted milestone's once-flag is stored only after the
// attribution SDK kept its event (CpaOnceFlags).
//
// The SDK makes one right after the analytics service, before it tracks the
// start events, and hands it to AnalyticsService::SetCpaEventsService. Main
// thread only: the pipeline calls it while handling an event, which start-up
// must therefore do on the main thread.
class CpaEventsService final : public ICpaEventsService {
public:
    // Builds one tracker per entry, in order (a bad entry becomes a
    // NoopCpaEventTracker and one exception event), then catches up: every
    // tracker hears the stored maximum level and both stored totals. The
    // service and the queue (the frame loop's by default) must outlive this
    // object.
    CpaEventsService(IAnalyticsService& service, const std::vector<CpaEvent>& events,
                     eng::MainThreadQueue& queue);
    CpaEventsService(IAnalyticsService& service, const std::vector<CpaEvent>& events);

    // A level number above the stored maximum is stored and told to every tracker.
    void TrackLevelComplete(int level) override;
    // Interstitial and rewarded impressions raise their totals; others count nothing.
    void TrackAdImpression(Models::AdType adType) override;

    static int MaxCompletedLevel();
    static void SetMaxCompletedLevel(int value);
    static int AdImpressionsInt();
    static void SetAdImpressionsInt(int value);
    static int AdImpressionsRwd();
    static void SetAdImpressionsRwd(int value);

    const std::vector<std::unique_ptr<CpaEventTracker>>& Trackers() const { return m_trackers; }

    // The tracker of one entry; throws std::invalid_argument ("Unsupported CPA
    // event type: <type>", or the tracker's own argument errors).
    static std::unique_ptr<CpaEventTracker> CreateTracker(IAnalyticsService& service,
                                                          std::shared_ptr<CpaOnceFlags> flags,
                                                          const CpaEvent& entry);

private:
    std::shared_ptr<CpaOnceFlags> m_flags;
    std::vector<std::unique_ptr<CpaEventTracker>> m_trackers;
};

}  // namespace Services::Analytics
