#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// A screen became active ("layout_activated") or inactive ("layout_deactivated").
class LayoutStateEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "LayoutStateEvent";

    LayoutStateEvent(std::string eventName, std::string layoutId);

    const std::string EventName;
    // The screen's name.
    const std::string LayoutId;
};

}  // namespace Game::Analytics
