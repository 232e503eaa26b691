#pragma once

#include "game/analytics/CpaOnceFlags.h"
#include "game/analytics/IAnalyticsService.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Services::Analytics {

// One configured cost-per-action milestone. The base reacts to nothing; each
// kind overrides the one count it follows. Main thread only.
class CpaEventTracker {
public:
    // Event keys are attribution tokens and part of a stored key: 1 to 64
    // ASCII letters, digits or '_'.
    static constexpr std::size_t kMaxEventKeyLength = 64;

    // Throws std::invalid_argument "Event key is empty" for a missing, empty
    // or blank key, "Event key must be 1 to 64 letters, digits or '_'" for
    // any other bad key, and "targetLimit must be a positive number for
    // event: <key>" for a threshold given but not above 0. The service and
    // the flags must outlive the tracker.
    CpaEventTracker(IAnalyticsService& service, std::shared_ptr<CpaOnceFlags> flags, std::string eventKey,
                    std::optional<int> targetLimit);
    virtual ~CpaEventTracker() = default;
    CpaEventTracker(const CpaEventTracker&) = delete;
    CpaEventTracker& operator=(const CpaEventTracker&) = delete;

    // The highest completed level number.
    virtual void OnLevelCompleted(int level);
    // The interstitial total.
    virtual void OnAdIntImpression(int count);
    // The rewarded total.
    virtual void OnAdRwdImpression(int count);

    const std::string& EventKey() const { return m_eventKey; }
    const std::optional<int>& TargetLimit() const { return m_targetLimit; }

    static bool IsValidEventKey(std::string_view eventKey);

protected:
    // The tracker of an entry that could not be built: key "noop", no threshold.
    CpaEventTracker(IAnalyticsService& service, std::shared_ptr<CpaOnceFlags> flags);

    // Sends once per event key for good, when the value reached the threshold.
    void CountedSend(int currentValue, std::string_view description);
    // Sends on every call.
    void PlainSend(std::string_view description);

private:
    IAnalyticsService& m_service;
    std::shared_ptr<CpaOnceFlags> m_flags;
    std::string m_eventKey;
    std::optional<int> m_targetLimit;
};

}  // namespace Services::Analytics
