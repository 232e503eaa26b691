#pragma once

#include "platform/attribution/IAttributionSdk.h"

namespace eng {
class MainThreadQueue;
}

namespace Services {

// Hands every call to the attribution SDK unchanged, except that the
// attribution-change callback given to Start is posted to the queue, so it
// runs on the main thread instead of the SDK's own thread. Callable from any
// thread.
class MainThreadAttributionSdk final : public Platform::IAttributionSdk {
public:
    // Both must outlive this object; a callback posted before then still runs.
    MainThreadAttributionSdk(Platform::IAttributionSdk& sdk, eng::MainThreadQueue& queue)
        : m_sdk(sdk), m_queue(queue)
    {
    }

    void AddSessionCallbackParameter(std::string_view key, std::string_view value) override
    {
        m_sdk.AddSessionCallbackParameter(key, value);
    }
    void Start(const Platform::AttributionConfig& config) override;
    bool IsEnabled() const override { return m_sdk.IsEnabled(); }
    std::string GetAdid() const override { return m_sdk.GetAdid(); }
    std::optional<Platform::AttributionRecord> GetAttribution() const override
    {
        return m_sdk.GetAttribution();
    }
    void TrackEvent(std::string_view eventToken, std::optional<double> revenue, std::string_view currency,
                    KeptCallback onKept) override
    {
        m_sdk.TrackEvent(eventToken, revenue, currency, std::move(onKept));
    }

private:
    Platform::IAttributionSdk& m_sdk;
    eng::MainThreadQueue& m_queue;
};

}  // namespace Services
