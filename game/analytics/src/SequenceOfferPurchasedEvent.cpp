/*
 * Stores the offer and suboffer ids as given, with the user level plus one read at construction.
 */
#include "game/analytics/SequenceOfferPurchasedEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

SequenceOfferPurchasedEvent::SequenceOfferPurchasedEvent(int offerId, int subofferId)
    : OfferId(offerId),
      SubofferId(subofferId),
      Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1)
{
}

}  // namespace Game::Analytics
