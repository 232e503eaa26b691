/*
 * Reports a purchase in the level shop to Orlenta, Firebase and the debug log. Both backends use
 * the literal name "level_shop_bought" and the literal key "item_type", while currency and level
 * use shared constants; a rename of either literal must be made in both methods to keep the
 * backends matching. The values come straight from the event.
 */
#include "game/analytics/LevelShopBoughtEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void LevelShopBoughtEventHandler::TrackOrlentaEvent(const Game::Analytics::LevelShopBoughtEvent& event,
                                                    const GameContext&) const
{
    // Currency and item type are copied out of the const event, so the other methods can still
    // read them.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_CURRENCY_TYPE), std::string(event.Currency)},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
        {std::string("item_type"), std::string(event.ItemType)},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        "level_shop_bought", Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void LevelShopBoughtEventHandler::TrackFirebaseEvent(const Game::Analytics::LevelShopBoughtEvent& event,
                                                     const GameContext& context,
                                                     const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle(std::string("level_shop_bought"), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_CURRENCY_TYPE, event.Currency)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .AddParameter("item_type", event.ItemType)
        .LogEvent();
}

void LevelShopBoughtEventHandler::TrackDebugEvent(const Game::Analytics::LevelShopBoughtEvent& event,
                                                  const GameContext&) const
{
    // Currency "gems", level 12 and item "skin" print as "level_shop_bought: gems/12/skin".
    eng::LogInfo(kAnalyticsDebugChannel,
                 eng::Str("level_shop_bought: ", event.Currency, "/", event.Level, "/", event.ItemType));
}

}  // namespace Services::Analytics::Handlers
