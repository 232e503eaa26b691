#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Services::Analytics::Events {

// A failure of the consent flow.
class ConsentErrorEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "ConsentErrorEvent";

    ConsentErrorEvent(std::string type, int errorCode) : Type(std::move(type)), ErrorCode(errorCode) {}

    // "generic" for a failed consent-information update, "form" for a failed consent form.
    const std::string Type;
    const int ErrorCode;
};

}  // namespace Services::Analytics::Events
