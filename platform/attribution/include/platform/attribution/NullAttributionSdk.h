#pragma once

#include "platform/attribution/IAttributionSdk.h"

namespace Platform {

// The attribution SDK that is not there: switched off, so nothing is sent,
// no id or attribution is known and no milestone counts as kept.
class NullAttributionSdk final : public IAttributionSdk {
public:
    void AddSessionCallbackParameter(std::string_view, std::string_view) override {}
    void Start(const AttributionConfig&) override {}
    bool IsEnabled() const override { return false; }
    std::string GetAdid() const override { return {}; }
    std::optional<AttributionRecord> GetAttribution() const override { return std::nullopt; }
    void TrackEvent(std::string_view, std::optional<double>, std::string_view, KeptCallback) override {}
};

}  // namespace Platform
