#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// Every decor of a room has a bought variant (once per room).
class DecorEachAcquiredEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "DecorEachAcquiredEvent";

    // Computed fields are read from the game when the record is made.
    explicit DecorEachAcquiredEvent(std::string roomId);

    bool MustKeep() const override;

    const int Level;
    const std::string RoomId;
};

}  // namespace Game::Analytics
