/*
 * Delivers a finished level to three sinks, each through its own const method on an object without
 * fields. Only the analytics-service path can carry extra parameters, which an extender such as
 * LevelCompleteEventExtender supplies.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/LevelCompleteEvent.h"

namespace Services::Analytics::Handlers {

// Writes LevelCompleteEvent to the debug log, the analytics service and the backend.
class LevelCompleteEventHandler final : public EventHandler<Events::LevelCompleteEvent>,
                                        public IDebugEventHandler<Events::LevelCompleteEvent>,
                                        public IFirebaseEventHandler<Events::LevelCompleteEvent>,
                                        public IOrlentaEventHandler<Events::LevelCompleteEvent> {
public:
    // Without an extender argument, values such as "attempt" or "balls_count" held by
    // LevelCompleteEventExtender do not reach this method.
    void TrackOrlentaEvent(const Events::LevelCompleteEvent& event,
                           const GameContext& context) const override;
    // An extender runs at handling time, so "level_id" names the level loaded then, which after a
    // wait in the queue may not be the completed one.
    void TrackFirebaseEvent(const Events::LevelCompleteEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Events::LevelCompleteEvent& event, const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
