#pragma once

#include "game/analytics/ConsentStatus.h"
#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Services::Analytics::Events {

// The consent status after the consent information was updated.
class ConsentStatusEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "ConsentStatusEvent";

    explicit ConsentStatusEvent(Models::ConsentStatus status) : Status(status) {}

    const Models::ConsentStatus Status;
};

}  // namespace Services::Analytics::Events
