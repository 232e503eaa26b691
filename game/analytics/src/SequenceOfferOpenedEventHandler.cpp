/*
 * Reports the opening of a sequence offer in three ways: JSON to Orlenta, a parameter chain to
 * Firebase and text to the debug log. Offer id and level come from the event, while the game
 * context is used by the Firebase route alone. The methods are const and independent, so running
 * one does not affect what another sends.
 */
#include "game/analytics/SequenceOfferOpenedEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void SequenceOfferOpenedEventHandler::TrackOrlentaEvent(
    const Game::Analytics::SequenceOfferOpenedEvent& event, const GameContext&) const
{
    // The offer id is stored as a 64-bit integer, not as text, so the dictionary passes it on as a
    // number.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_OFFER_ID), std::int64_t{event.OfferId}},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        "sequence_offer_opened", Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void SequenceOfferOpenedEventHandler::TrackFirebaseEvent(
    const Game::Analytics::SequenceOfferOpenedEvent& event, const GameContext& context,
    const IAnalyticsEvent::IExtender* extender) const
{
    // The parameter keys match those of the Orlenta dictionary, which keeps the two reports
    // comparable.
    FirebaseEventBuilder::Handle(std::string("sequence_offer_opened"), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_OFFER_ID, event.OfferId)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void SequenceOfferOpenedEventHandler::TrackDebugEvent(const Game::Analytics::SequenceOfferOpenedEvent& event,
                                                      const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("sequence_offer_opened: ", event.OfferId, "/", event.Level));
}

}  // namespace Services::Analytics::Handlers
