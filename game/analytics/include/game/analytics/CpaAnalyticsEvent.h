#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/GameContext.h"
#include "game/analytics/IAdjustEventHandler.h"
#include "game/analytics/IAnalyticsEvent.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Services::Analytics::Events {

// A cost-per-action milestone for the attribution SDK: its event token.
class CpaAnalyticsEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "CpaAnalyticsEvent";

    // Tracks the event token with the attribution SDK (only while that SDK is
    // enabled; no other sink).
    class EventHandler final : public Analytics::EventHandler<CpaAnalyticsEvent>,
                               public IAdjustEventHandler<CpaAnalyticsEvent> {
    public:
        void TrackAdjustEvent(const CpaAnalyticsEvent& event, const GameContext& context) const override;
    };

    // onAccepted (may be empty) runs, on any thread, once the attribution SDK
    // has kept the event for good; never when the event did not reach it.
    explicit CpaAnalyticsEvent(std::string eventKey, std::function<void()> onAccepted = {})
        : EventKey(std::move(eventKey)), OnAccepted(std::move(onAccepted))
    {
    }

    bool MustKeep() const override { return true; }

    // The one handler of this type, made when first asked for.
    static const std::shared_ptr<EventHandler>& Handler();

    const std::string EventKey;
    const std::function<void()> OnAccepted;
};

}  // namespace Services::Analytics::Events
