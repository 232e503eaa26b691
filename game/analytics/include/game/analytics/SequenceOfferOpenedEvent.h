#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Game::Analytics {

// The sequence-offer screen opened.
class SequenceOfferOpenedEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "SequenceOfferOpenedEvent";

    // Computed fields are read from the game when the record is made.
    explicit SequenceOfferOpenedEvent(int offerId);

    const int OfferId;
    const int Level;
};

}  // namespace Game::Analytics
