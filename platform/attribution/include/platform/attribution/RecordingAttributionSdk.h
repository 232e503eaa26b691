#pragma once

#include "platform/attribution/IAttributionSdk.h"

#include <mutex>
#include <vector>

namespace Platform {

// The attribution SDK for tests: records every call and lets the test set the
// enabled flag, the id and the attribution, and deliver a change on the thread
// of its choice. Thread-safe.
class RecordingAttributionSdk : public IAttributionSdk {
public:
    struct TrackedEvent {
        std::string token;
        std::optional<double> revenue;
        std::string currency;
    };

    void AddSessionCallbackParameter(std::string_view key, std::string_view value) override;
    void Start(const AttributionConfig& config) override;
    bool IsEnabled() const override;
    std::string GetAdid() const override;
    std::optional<AttributionRecord> GetAttribution() const override;
    void TrackEvent(std::string_view eventToken, std::optional<double> revenue, std::string_view currency,
                    KeptCallback onKept) override;

    void SetEnabled(bool enabled);
    void SetAdid(std::string adid);
    // While set, TrackEvent records nothing and never reports an event kept;
    // otherwise every event is kept at once, on the tracking thread.
    void SetRefusingEvents(bool refusing);
    // Sets the attribution and runs the first start's change callback with it.
    void DeliverAttribution(const AttributionRecord& record);

    std::vector<std::pair<std::string, std::string>> SessionParameters() const;
    std::vector<AttributionConfig> Starts() const;
    std::vector<TrackedEvent> Events() const;

private:
    mutable std::mutex m_mutex;
    bool m_enabled = false;
    bool m_refusing = false;
    std::string m_adid;
    std::optional<AttributionRecord> m_attribution;
    std::function<void(const AttributionRecord&)> m_callback;
    std::vector<std::pair<std::string, std::string>> m_parameters;
    std::vector<AttributionConfig> m_starts;
    std::vector<TrackedEvent> m_events;
};

}  // namespace Platform
