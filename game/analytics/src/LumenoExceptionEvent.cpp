/*
 * Reports an exception as a Firebase event named "exception", with the message and the cause as
 * independent optional parts. Messages and the stack trace pass through TextScrubber before they
 * become parameters. A shared handler instance does the sending.
 */
#include "game/analytics/LumenoExceptionEvent.h"

#include "game/analytics/FirebaseEventBuilder.h"
#include "game/analytics/TextScrubber.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Events {

const std::shared_ptr<LumenoExceptionEvent::EventHandler>& LumenoExceptionEvent::Handler()
{
    // A function-local static is built once, on first use, and C++ makes that initialization
    // thread-safe; callers get a reference to the same pointer.
    static const std::shared_ptr<EventHandler> handler = std::make_shared<EventHandler>();
    return handler;
}

void LumenoExceptionEvent::EventHandler::TrackFirebaseEvent(const LumenoExceptionEvent& event,
                                                            const GameContext& context,
                                                            const IAnalyticsEvent::IExtender* extender) const
{
    // The builder is kept in a variable because the parameters added depend on what the event
    // holds.
    FirebaseEventBuilder builder = FirebaseEventBuilder::Handle("exception", extender);
    builder.WithContext(context);
    if (event.Message) {
        eng::LogWarning(kAnalyticsDebugChannel, *event.Message);
        builder.AddParameter("message", TextScrubber::Scrub(*event.Message));
    }
    if (event.Cause) {
        eng::LogWarning(kAnalyticsDebugChannel, eng::Str(event.Cause->typeName, " : ", event.Cause->message));
        builder.AddParameter("causeType", event.Cause->typeName)
            .AddParameter("causeMessage", TextScrubber::Scrub(event.Cause->message))
            .AddParameter("causeStackTrace", TextScrubber::Scrub(event.Cause->stackTrace));
    }
    // Runs even when both message and cause are absent, so the event is still logged with its
    // context.
    builder.LogEvent();
}

}  // namespace Services::Analytics::Events
