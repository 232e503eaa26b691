#pragma once

#include "platform/attribution/IAttributionSdk.h"

#include "platform/analytics/JsonLinesOutbox.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace Platform {

// The attribution SDK on the desktop. Its id is a random per-install id kept
// in "attribution_id" in the outbox's folder. The install is organic unless a
// scripted attribution is given, which is delivered once, on a thread of this
// object, the delay after the first Start. Starts, session parameters and
// events become lines of "attribution.jsonl" (events Synced, since they mark
// milestones, and kept once their line is synced); the app token is never written.
class DesktopAttributionSdk : public IAttributionSdk {
public:
    struct Options {
        std::optional<AttributionRecord> scriptedAttribution;
        std::chrono::milliseconds delay{0};
    };

    static constexpr std::string_view kFile = "attribution.jsonl";

    // The outbox must outlive this object.
    DesktopAttributionSdk(JsonLinesOutbox& outbox, Options options);
    // Stops a scripted delivery still waiting.
    ~DesktopAttributionSdk() override;
    DesktopAttributionSdk(const DesktopAttributionSdk&) = delete;
    DesktopAttributionSdk& operator=(const DesktopAttributionSdk&) = delete;

    // A scripted attribution from a JSON file: {"network": "...", "campaign":
    // "...", "adgroup", "creative", "trackerToken", "trackerName",
    // "clickLabel", "costCurrency" (texts), "costAmount" (number), "delayMs"
    // (whole number)}. A missing file gives the organic default silently; an
    // unreadable or malformed one gives it with a warning.
    static Options LoadOptions(const std::filesystem::path& file);

    void AddSessionCallbackParameter(std::string_view key, std::string_view value) override;
    void Start(const AttributionConfig& config) override;
    bool IsEnabled() const override;
    std::string GetAdid() const override;
    std::optional<AttributionRecord> GetAttribution() const override;
    void TrackEvent(std::string_view eventToken, std::optional<double> revenue, std::string_view currency,
                    KeptCallback onKept) override;

private:
    JsonLinesOutbox& m_outbox;
    const Options m_options;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopWake;
    bool m_stopping = false;
    bool m_started = false;
    std::string m_adid;
    std::optional<AttributionRecord> m_attribution;
    std::function<void(const AttributionRecord&)> m_callback;
    std::map<std::string, std::string, std::less<>> m_parameters;
    std::thread m_deliverer;
};

}  // namespace Platform
