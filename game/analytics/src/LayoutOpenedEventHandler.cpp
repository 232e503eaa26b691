/*
 * Reports a layout opening to Orlenta, Firebase and the debug log. The three methods read the same
 * const event independently, so none depends on another having run first. Orlenta receives a name
 * plus a JSON string, while Firebase gets a builder chain that also carries the game context and
 * extender.
 */
#include "game/analytics/LayoutOpenedEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void LayoutOpenedEventHandler::TrackOrlentaEvent(const Game::Analytics::LayoutOpenedEvent& event,
                                                 const GameContext&) const
{
    // The strings are copied, leaving the event intact for the other outputs, and the level is
    // widened to 64 bits; the braces refuse a narrowing conversion at compile time.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_OPEN_SOURCE), std::string(event.Source)},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::int64_t{event.Level}},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        event.EventName, Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void LayoutOpenedEventHandler::TrackFirebaseEvent(const Game::Analytics::LayoutOpenedEvent& event,
                                                  const GameContext& context,
                                                  const IAnalyticsEvent::IExtender* extender) const
{
    FirebaseEventBuilder::Handle(std::string(event.EventName), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_OPEN_SOURCE, event.Source)
        .AddParameter(AnalyticsConstants::PARAM_LEVEL_NUMBER, event.Level)
        .LogEvent();
}

void LayoutOpenedEventHandler::TrackDebugEvent(const Game::Analytics::LayoutOpenedEvent& event,
                                               const GameContext&) const
{
    // With source "menu" and level 5, the text after the event name is "menu/5".
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str(event.EventName, ": ", event.Source, "/", event.Level));
}

}  // namespace Services::Analytics::Handlers
