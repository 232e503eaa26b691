#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string>
#include <string_view>

namespace Game::Analytics {

// The shown variant of a decor changed.
class DecorChangedEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "DecorChangedEvent";

    // Computed fields are read from the game when the record is made.
    DecorChangedEvent(std::string roomId, std::string decorId, int oldDecorVariant, int decorVariant,
                      bool isFree);

    const int Level;
    const int DecorVariant;
    const int OldDecorVariant;
    const std::string RoomId;
    const std::string DecorId;
    const bool IsFree;
};

}  // namespace Game::Analytics
