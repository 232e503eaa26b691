#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Game::Analytics {

// A sub-offer of a sequence offer was taken.
class SequenceOfferPurchasedEvent final : public Services::Analytics::IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "SequenceOfferPurchasedEvent";

    // Computed fields are read from the game when the record is made.
    SequenceOfferPurchasedEvent(int offerId, int subofferId);

    const int OfferId;
    const int SubofferId;
    const int Level;
};

}  // namespace Game::Analytics
