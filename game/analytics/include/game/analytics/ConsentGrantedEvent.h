#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Services::Analytics::Events {

// The consent form was dismissed without error.
class ConsentGrantedEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "ConsentGrantedEvent";

    ConsentGrantedEvent() = default;
};

}  // namespace Services::Analytics::Events
