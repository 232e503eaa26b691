/*
 * Reports a number of seconds to Firebase, to the Orlenta backend and to the debug log. One
 * handler, shared by all events of the type, does the sending; the seconds come from the event
 * passed in.
 */
#include "game/analytics/SessionTimeEvent.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Game::Analytics {

const std::shared_ptr<SessionTimeEvent::EventHandler>& SessionTimeEvent::Handler()
{
    // A local static is initialised once even when several threads arrive together. Returning a
    // reference leaves the reference count alone unless the caller copies the pointer.
    static const std::shared_ptr<EventHandler> handler = std::make_shared<EventHandler>();
    return handler;
}

void SessionTimeEvent::EventHandler::TrackFirebaseEvent(const SessionTimeEvent& event,
                                                        const Services::Analytics::GameContext& context,
                                                        const IExtender* extender) const
{
    // A double holds whole numbers exactly up to 2 to the power 53, far beyond a realistic count
    // of seconds.
    Services::Analytics::FirebaseEventBuilder::Handle("session_time", extender)
        .AddParameter("seconds", static_cast<double>(event.Seconds))
        .WithContext(context)
        .LogEvent();
}

void SessionTimeEvent::EventHandler::TrackOrlentaEvent(const SessionTimeEvent& event,
                                                       const Services::Analytics::GameContext&) const
{
    // A total of 90 gives the text {seconds:90}.
    Services::Analytics::AnalyticsPlatform::Current().Orlenta().SendEvent(
        "session_time", eng::Str("{seconds:", event.Seconds, "}"));
}

void SessionTimeEvent::EventHandler::TrackDebugEvent(const SessionTimeEvent& event,
                                                     const Services::Analytics::GameContext&) const
{
    eng::LogInfo(Services::Analytics::kAnalyticsDebugChannel,
                 eng::Str("Analytics: session_time {seconds:", event.Seconds, "}"));
}

}  // namespace Game::Analytics
