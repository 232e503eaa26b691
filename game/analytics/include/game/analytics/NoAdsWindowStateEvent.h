#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// The no-ads screen opened ("noads_window_opened") or closed ("noads_window_closed").
class NoAdsWindowStateEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "NoAdsWindowStateEvent";

    // Computed fields are read from the game when the record is made.
    NoAdsWindowStateEvent(std::string eventName, std::string productId);

    // Whether the saved purchase history holds a purchase.
    const bool IsPlayer;
    const int Level;
    const std::string ProductId;
    const std::string EventName;
};

}  // namespace Game::Analytics
