#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Services::Analytics::Events {

// The analytics service reported itself ready.
class FirebaseInitEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "FirebaseInitEvent";

    // Takes the real time since start from the current analytics platform.
    FirebaseInitEvent();
    explicit FirebaseInitEvent(float duration) : Duration(duration) {}

    // Real seconds since the application started, when the record was made.
    const float Duration;
};

}  // namespace Services::Analytics::Events
