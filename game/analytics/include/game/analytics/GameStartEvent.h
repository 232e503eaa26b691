#pragma once

#include "game/analytics/IAnalyticsEvent.h"

#include <string_view>

namespace Services::Analytics::Events {

// A game start: the process start, or a return after the minimal gap between sessions. Opens a new analytics
// session.
class GameStartEvent final : public IAnalyticsEvent {
public:
    static constexpr std::string_view kEventTypeName = "GameStartEvent";

    explicit GameStartEvent(int sessionId) : SessionId(sessionId) {}
    bool MustKeep() const override { return true; }
    const int SessionId;
};

}  // namespace Services::Analytics::Events
