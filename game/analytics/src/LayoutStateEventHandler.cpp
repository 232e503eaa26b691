/*
 * Sends layout state events to Orlenta, Firebase and the debug log. The event supplies its own
 * name, so one handler serves whatever states callers name. Besides that name, the layout id is
 * the single value taken from the event; unlike the layout-opened handler, this one has no level
 * number to add.
 */
#include "game/analytics/LayoutStateEventHandler.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/BackendContextText.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

using Game::Analytics::AnalyticsConstants;

void LayoutStateEventHandler::TrackOrlentaEvent(const Game::Analytics::LayoutStateEvent& event,
                                                const GameContext&) const
{
    // The payload is a one-entry dictionary. The unnamed GameContext is not used, so context
    // fields go from this handler to Firebase alone.
    const Game::Analytics::ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_LAYOUT_ID), std::string(event.LayoutId)},
    };
    AnalyticsPlatform::Current().Orlenta().SendEvent(
        event.EventName, Game::Analytics::BackendContextText::DictionaryToJson(context));
}

void LayoutStateEventHandler::TrackFirebaseEvent(const Game::Analytics::LayoutStateEvent& event,
                                                 const GameContext& context,
                                                 const IAnalyticsEvent::IExtender* extender) const
{
    // WithMainLevel works from the context; the event itself is built from just a name and a
    // layout id.
    FirebaseEventBuilder::Handle(std::string(event.EventName), extender)
        .WithContext(context)
        .WithMainLevel(context)
        .AddParameter(AnalyticsConstants::PARAM_LAYOUT_ID, event.LayoutId)
        .LogEvent();
}

void LayoutStateEventHandler::TrackDebugEvent(const Game::Analytics::LayoutStateEvent& event,
                                              const GameContext&) const
{
    eng::LogInfo(kAnalyticsDebugChannel, eng::Str(event.EventName, ": ", event.LayoutId));
}

}  // namespace Services::Analytics::Handlers
