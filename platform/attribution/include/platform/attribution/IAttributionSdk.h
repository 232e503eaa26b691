#pragma once

#include "platform/attribution/AttributionConfig.h"
#include "platform/attribution/AttributionRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// The attribution SDK as the game uses it. Callable from any thread.
class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;

    // Sent with every later session; a second value for a key replaces the first.
    virtual void AddSessionCallbackParameter(std::string_view key, std::string_view value) = 0;
    // May be called more than once: a later start keeps the SDK's state and
    // the first change callback, and only takes the new parameters into account.
    virtual void Start(const AttributionConfig& config) = 0;
    virtual bool IsEnabled() const = 0;
    // The SDK's own id of this install; empty until known.
    virtual std::string GetAdid() const = 0;
    // None for an organic install or while unknown.
    virtual std::optional<AttributionRecord> GetAttribution() const = 0;
    // Runs once the SDK holds a tracked event for good; on any thread.
    using KeptCallback = std::function<void()>;

    // One event by its token, with revenue when given. onKept (may be empty)
    // runs once the event is kept for good, and never when it was refused.
    virtual void TrackEvent(std::string_view eventToken, std::optional<double> revenue = std::nullopt,
                            std::string_view currency = {}, KeptCallback onKept = {}) = 0;
};

}  // namespace Platform
