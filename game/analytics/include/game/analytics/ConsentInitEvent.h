#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Services::Analytics::Events {

// The consent flow that runs: the consent platform's identifier, or "default" for the SDK's own dialog.
class ConsentInitEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "ConsentInitEvent";

    explicit ConsentInitEvent(std::string consentType) : ConsentType(std::move(consentType)) {}

    const std::string ConsentType;
};

}  // namespace Services::Analytics::Events
