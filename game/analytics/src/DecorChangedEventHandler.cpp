/*
 * Reports a decor variant change to Orlenta as JSON, to Firebase as separate parameters and to the
 * debug log as one line. The same six values go to both services, but the free flag differs in
 * form: Orlenta gets a bool value, Firebase a text. The event name is a literal repeated in each
 * method.
 */
#include "game/analytics/DecorChangedEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void DecorChangedEventHandler::TrackOrlentaEvent(const Game::Analytics::DecorChangedEvent& event,
                                                 const GameContext&) const
{
    // The old and new variants have separate keys, so the change can be read from a single event.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_ROOM_ID), std::string(event.RoomId)},
        {std::string(AnalyticsConstants::PARAM_DECOR_ID), std::string(event.DecorId)},
        {std::string(AnalyticsConstants::PARAM_DECOR_VARIANT_OLD), std::int64_t{event.OldDecorVariant}},
        {std::string(AnalyticsConstants::PARAM_DECOR_VARIANT), std::int64_t{event.DecorVariant}},
        {std::string(AnalyticsConstants::PARAM_DECOR_VARIANT_CHANGE_FREE),
         Game::Analytics::ContextValue(bool{event.IsFree})},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        "decor_changed", Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void DecorChangedEventHandler::TrackFirebaseEvent(const Game::Analytics::DecorChangedEvent& event,
                                                  const GameContext& context,
                                                  const IAnalyticsEvent::IExtender* extender) const
{
    // The context, main level and extender are used only on this path.
    FirebaseEventBuilder::Handle(std::string("decor_changed"), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_ROOM_ID, event.RoomId)
        .AddParameter(AnalyticsConstants::PARAM_DECOR_ID, event.DecorId)
        .AddParameter(AnalyticsConstants::PARAM_DECOR_VARIANT_OLD, event.OldDecorVariant)
        .AddParameter(AnalyticsConstants::PARAM_DECOR_VARIANT, event.DecorVariant)
        .AddParameter(AnalyticsConstants::PARAM_DECOR_VARIANT_CHANGE_FREE, event.IsFree ? "True" : "False")
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void DecorChangedEventHandler::TrackDebugEvent(const Game::Analytics::DecorChangedEvent& event,
                                               const GameContext&) const
{
    // Prints the old variant before the new one, so a change from 1 to 3 reads as "1/3", followed
    // by the free flag and the level.
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("decor_changed: ", event.RoomId, "/", event.DecorId, "/", event.OldDecorVariant,
                          "/", event.DecorVariant, "/", (event.IsFree ? "True" : "False"), "/", event.Level));
}

}  // namespace Services::Analytics::Handlers
