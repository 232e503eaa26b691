#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/ExceptionInfo.h"
#include "game/analytics/GameContext.h"
#include "game/analytics/IAnalyticsEvent.h"
#include "game/analytics/IFirebaseEventHandler.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Services::Analytics::Events {

// A reported failure: every error of the SDK and its pipeline, and
// misconfigurations that callers report directly.
class LumenoExceptionEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "LumenoExceptionEvent";

    // Sends "exception" to the analytics service, with the message and the
    // cause scrubbed of paths and web-address queries.
    class EventHandler final : public Analytics::EventHandler<LumenoExceptionEvent>,
                               public IFirebaseEventHandler<LumenoExceptionEvent> {
    public:
        void TrackFirebaseEvent(const LumenoExceptionEvent& event, const GameContext& context,
                                const IAnalyticsEvent::IExtender* extender) const override;
    };

    LumenoExceptionEvent(std::optional<ExceptionInfo> cause, std::optional<std::string> message)
        : Cause(std::move(cause)), Message(std::move(message))
    {
    }

    bool MustKeep() const override { return true; }

    // The one handler of this type, made when first asked for.
    static const std::shared_ptr<EventHandler>& Handler();

    const std::optional<ExceptionInfo> Cause;
    const std::optional<std::string> Message;
};

}  // namespace Services::Analytics::Events
