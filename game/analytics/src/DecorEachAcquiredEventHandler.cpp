/*
 * Reports the event for a room to Orlenta as JSON, to Firebase as separate parameters and to the
 * debug log as one line. Both services take the event name from one constant and receive the room
 * id and the level stored in the event.
 */
#include "game/analytics/DecorEachAcquiredEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void DecorEachAcquiredEventHandler::TrackOrlentaEvent(const Game::Analytics::DecorEachAcquiredEvent& event,
                                                      const GameContext&) const
{
    // Only the room and level are sent; the game context is left unused on this path.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_ROOM_ID), std::string(event.RoomId)},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        AnalyticsConstants::EVENT_NAME_DECOR_EACH_ACQUIRED,
        Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void DecorEachAcquiredEventHandler::TrackFirebaseEvent(const Game::Analytics::DecorEachAcquiredEvent& event,
                                                       const GameContext& context,
                                                       const IAnalyticsEvent::IExtender* extender) const
{
    // Adds game context data and the extender to the same two values, then logs once everything is
    // set.
    FirebaseEventBuilder::Handle(std::string(AnalyticsConstants::EVENT_NAME_DECOR_EACH_ACQUIRED), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_ROOM_ID, event.RoomId)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void DecorEachAcquiredEventHandler::TrackDebugEvent(const Game::Analytics::DecorEachAcquiredEvent& event,
                                                    const GameContext&) const
{
    // The name is written out here, so changing the constant does not change this line.
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str("decor_each_acquired: ", event.RoomId, "/", event.Level));
}

}  // namespace Services::Analytics::Handlers
