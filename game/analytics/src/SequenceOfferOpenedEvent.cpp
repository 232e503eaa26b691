/*
 * Stores the offer id as given and the user level plus one at construction.
 */
#include "game/analytics/SequenceOfferOpenedEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

SequenceOfferOpenedEvent::SequenceOfferOpenedEvent(int offerId)
    : OfferId(offerId), Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1)
{
}

}  // namespace Game::Analytics
