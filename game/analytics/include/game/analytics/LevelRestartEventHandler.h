/*
 * Sends a normal level's restart down two paths; with no IOrlentaEventHandler base, this class
 * gives the event no backend path.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/LevelRestartEvent.h"

namespace Services::Analytics::Handlers {

// Writes LevelRestartEvent to the debug log and the analytics service.
class LevelRestartEventHandler final : public EventHandler<Events::LevelRestartEvent>,
                                       public IDebugEventHandler<Events::LevelRestartEvent>,
                                       public IFirebaseEventHandler<Events::LevelRestartEvent> {
public:
    // The event holds only Level, so attempt and level_id have to come through a
    // LevelRestartEventExtender.
    void TrackFirebaseEvent(const Events::LevelRestartEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Level is the only event value here, as the extender is not passed.
    void TrackDebugEvent(const Events::LevelRestartEvent& event, const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
