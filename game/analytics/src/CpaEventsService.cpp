/*
 * Keeps lifetime progress for CPA events (highest completed level and two ad impression totals) in
 * the settings store and passes it to a list of trackers. The constructor builds one tracker per
 * configured entry, then replays the stored progress to them. Later calls to TrackLevelComplete
 * and TrackAdImpression store the new value first and then notify every tracker. All trackers
 * share one CpaOnceFlags object, so sent and pending state is common to entries with the same
 * event key.
 */
#include "game/analytics/CpaEventsService.h"

#include "game/analytics/AdIntCountCpaEventTracker.h"
#include "game/analytics/AdIntImpressionCpaEventTracker.h"
#include "game/analytics/AdRwdCountCpaEventTracker.h"
#include "game/analytics/AdRwdImpressionCpaEventTracker.h"
#include "game/analytics/ExceptionInfo.h"
#include "game/analytics/LevelCompletedCpaEventTracker.h"
#include "game/analytics/LevelCountCpaEventTracker.h"
#include "game/analytics/LumenoExceptionEvent.h"
#include "game/analytics/NoopCpaEventTracker.h"

#include "eng/core/MainThreadQueue.h"
#include "eng/store/SettingsStore.h"

#include <climits>
#include <stdexcept>

namespace Services::Analytics {
namespace {

// These strings name values that persist in the settings store; renaming one makes its total read
// as 0 again.
constexpr std::string_view kMaxCompletedLevelKey = "CpaEventsService.MaxCompletedLevel";
constexpr std::string_view kAdImpressionsIntKey = "CpaEventsService.AdImpressionsInt";
constexpr std::string_view kAdImpressionsRwdKey = "CpaEventsService.AdImpressionsRwd";

int Increment(int value)
{
    // Stops at INT_MAX, because adding 1 there would be signed overflow, which is undefined
    // behavior.
    return value < INT_MAX ? value + 1 : INT_MAX;
}

}  // namespace

CpaEventsService::CpaEventsService(IAnalyticsService& service, const std::vector<CpaEvent>& events)
    : CpaEventsService(service, events, eng::MainThreadQueue::Main())
{
}

CpaEventsService::CpaEventsService(IAnalyticsService& service, const std::vector<CpaEvent>& events,
                                   eng::MainThreadQueue& queue)
    : m_flags(std::make_shared<CpaOnceFlags>(queue))
{
    m_trackers.reserve(events.size());
    for (const CpaEvent& entry : events) {
        // Caught per entry, so one bad type, key or limit is reported and the remaining entries
        // are still set up.
        try {
            m_trackers.push_back(CreateTracker(service, m_flags, entry));
        } catch (const std::exception& failure) {
            service.TrackEvent(Events::LumenoExceptionEvent(
                ExceptionInfo::From(failure), "Failure while setup CPA event tracker @ " + entry.type));
            // A no-op tracker takes the failed entry's place, so the list keeps one tracker per
            // entry, in the same order, and never holds a null.
            m_trackers.push_back(std::make_unique<NoopCpaEventTracker>(service, m_flags));
        }
    }
    // Read once, after all trackers exist, so that each of them starts from the same totals.
    const int maxLevel = MaxCompletedLevel();
    const int interstitials = AdImpressionsInt();
    const int rewarded = AdImpressionsRwd();
    for (const auto& tracker : m_trackers) {
        // Replaying lets a tracker react to progress made before this object existed. With a
        // stored level of 12, a tracker that is new in the configuration hears 12 now instead of
        // waiting for level 13.
        tracker->OnLevelCompleted(maxLevel);
        tracker->OnAdIntImpression(interstitials);
        tracker->OnAdRwdImpression(rewarded);
    }
}

// Picks the tracker class by an exact, case-sensitive match on the type text. An exception thrown
// while a tracker is constructed passes through to the service constructor, which handles it
// together with the unsupported type below.
std::unique_ptr<CpaEventTracker> CpaEventsService::CreateTracker(IAnalyticsService& service,
                                                                 std::shared_ptr<CpaOnceFlags> flags,
                                                                 const CpaEvent& entry)
{
    const std::string& type = entry.type;
    // The three count types pass the configured value on as the target limit.
    if (type == "level_count") {
        return std::make_unique<LevelCountCpaEventTracker>(service, flags, entry.eventKey, entry.value);
    }
    if (type == "ad_int_count") {
        return std::make_unique<AdIntCountCpaEventTracker>(service, flags, entry.eventKey, entry.value);
    }
    if (type == "ad_rwd_count") {
        return std::make_unique<AdRwdCountCpaEventTracker>(service, flags, entry.eventKey, entry.value);
    }
    // The remaining types pass no limit, so a value configured for them has no effect.
    if (type == "level_completed") {
        return std::make_unique<LevelCompletedCpaEventTracker>(service, flags, entry.eventKey, std::nullopt);
    }
    if (type == "ad_int_impression") {
        return std::make_unique<AdIntImpressionCpaEventTracker>(service, flags, entry.eventKey, std::nullopt);
    }
    if (type == "ad_rwd_impression") {
        return std::make_unique<AdRwdImpressionCpaEventTracker>(service, flags, entry.eventKey, std::nullopt);
    }
    throw std::invalid_argument("Unsupported CPA event type: " + type);
}

void CpaEventsService::TrackLevelComplete(int level)
{
    // Only a new highest level counts. With 7 stored, completing 5 or 7 again changes nothing,
    // while 8 is stored and announced. As the stored default is 0, level 0 is never announced.
    if (MaxCompletedLevel() >= level) {
        return;
    }
    // Stored before the trackers run, so a repeated call for the same level stops at the check
    // above.
    SetMaxCompletedLevel(level);
    for (const auto& tracker : m_trackers) {
        tracker->OnLevelCompleted(level);
    }
}

void CpaEventsService::TrackAdImpression(Models::AdType adType)
{
    // Each ad type has its own total and its own tracker callback; any other ad type is ignored.
    if (adType == Models::AdType::Rewarded) {
        // Trackers receive the new lifetime total, not a step of 1: a stored 4 is saved and
        // announced as 5.
        const int total = Increment(AdImpressionsRwd());
        SetAdImpressionsRwd(total);
        for (const auto& tracker : m_trackers) {
            tracker->OnAdRwdImpression(total);
        }
    } else if (adType == Models::AdType::Interstitial) {
        const int total = Increment(AdImpressionsInt());
        SetAdImpressionsInt(total);
        for (const auto& tracker : m_trackers) {
            tracker->OnAdIntImpression(total);
        }
    }
}

int CpaEventsService::MaxCompletedLevel()
{
    // The fallback of 0 stands for no completed level yet.
    return eng::SettingsStore::Main().GetInt(kMaxCompletedLevelKey, 0);
}

void CpaEventsService::SetMaxCompletedLevel(int value)
{
    eng::SettingsStore::Main().SetInt(kMaxCompletedLevelKey, value);
}

int CpaEventsService::AdImpressionsInt()
{
    return eng::SettingsStore::Main().GetInt(kAdImpressionsIntKey, 0);
}

void CpaEventsService::SetAdImpressionsInt(int value)
{
    eng::SettingsStore::Main().SetInt(kAdImpressionsIntKey, value);
}

int CpaEventsService::AdImpressionsRwd()
{
    return eng::SettingsStore::Main().GetInt(kAdImpressionsRwdKey, 0);
}

void CpaEventsService::SetAdImpressionsRwd(int value)
{
    eng::SettingsStore::Main().SetInt(kAdImpressionsRwdKey, value);
}

}  // namespace Services::Analytics
