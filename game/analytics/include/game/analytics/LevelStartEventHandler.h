/*
 * Reports a normal level's start through three overrides that take the same event, whose one
 * instance field is the level number.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/LevelStartEvent.h"

namespace Services::Analytics::Handlers {

// Writes LevelStartEvent to the debug log, the analytics service and the backend.
class LevelStartEventHandler final : public EventHandler<Events::LevelStartEvent>,
                                     public IDebugEventHandler<Events::LevelStartEvent>,
                                     public IFirebaseEventHandler<Events::LevelStartEvent>,
                                     public IOrlentaEventHandler<Events::LevelStartEvent> {
public:
    // Level already includes the plus 1: a player at level 4 arrives as 5, and adding one again
    // would give 6.
    void TrackOrlentaEvent(const Events::LevelStartEvent& event, const GameContext& context) const override;
    // The same ready-made number applies here; extender can add further values.
    void TrackFirebaseEvent(const Events::LevelStartEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Shows the number as sent, one above the player's level.
    void TrackDebugEvent(const Events::LevelStartEvent& event, const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
