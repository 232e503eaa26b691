#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Services::Analytics::Events {

// The first start of the installation.
class FirstGameStartEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "FirstGameStartEvent";

    FirstGameStartEvent() = default;
    bool MustKeep() const override { return true; }
};

}  // namespace Services::Analytics::Events
