#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Game::Analytics {

// A ball effect was added.
class BallEffectActivatedEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "BallEffectActivatedEvent";

    // Computed fields are read from the game when the record is made.
    explicit BallEffectActivatedEvent(int effectId);

    const int EffectId;
    const int Level;
};

}  // namespace Game::Analytics
