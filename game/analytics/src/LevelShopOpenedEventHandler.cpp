/*
 * Reports the level shop being opened to Orlenta, Firebase and the debug log, with the level
 * number as the sole value from the event. The event name is a literal repeated in the three
 * methods, so a rename has to touch each of them.
 */
#include "game/analytics/LevelShopOpenedEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void LevelShopOpenedEventHandler::TrackOrlentaEvent(const Game::Analytics::LevelShopOpenedEvent& event,
                                                    const GameContext&) const
{
    // UserLevel 11 was stored as 12 by the event's constructor, so the value is used as it stands;
    // adding one again would count a level too many.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        "level_shop_opened", Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void LevelShopOpenedEventHandler::TrackFirebaseEvent(const Game::Analytics::LevelShopOpenedEvent& event,
                                                     const GameContext& context,
                                                     const IAnalyticsEvent::IExtender* extender) const
{
    // Firebase also gets the game context and the extender, which the Orlenta payload leaves out.
    FirebaseEventBuilder::Handle(std::string("level_shop_opened"), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void LevelShopOpenedEventHandler::TrackDebugEvent(const Game::Analytics::LevelShopOpenedEvent& event,
                                                  const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str("level_shop_opened: ", event.Level));
}

}  // namespace Services::Analytics::Handlers
