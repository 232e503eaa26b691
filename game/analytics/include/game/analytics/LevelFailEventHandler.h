/*
 * Turns one normal level's failure into three separate reports, one override per destination. The
 * class declares no fields and its overrides are const, so a call leaves nothing in it for the
 * next event.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/LevelFailEvent.h"

namespace Services::Analytics::Handlers {

// Writes LevelFailEvent to the debug log, the analytics service and the backend.
class LevelFailEventHandler final : public EventHandler<Events::LevelFailEvent>,
                                    public IDebugEventHandler<Events::LevelFailEvent>,
                                    public IFirebaseEventHandler<Events::LevelFailEvent>,
                                    public IOrlentaEventHandler<Events::LevelFailEvent> {
public:
    // No extender parameter here, so values held by a LevelFailEventExtender do not reach the
    // backend through this call.
    void TrackOrlentaEvent(const Events::LevelFailEvent& event, const GameContext& context) const override;
    // A LevelFailEventExtender may come in as extender; its level_id is looked up during handling,
    // not when the failure happened.
    void TrackFirebaseEvent(const Events::LevelFailEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Works from the event and context alone.
    void TrackDebugEvent(const Events::LevelFailEvent& event, const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
