/*
 * One CustomLevelEvent fans out through three const overrides, one per sink interface, while the
 * EventHandler base answers EventType() from the event class, so the handler keeps no fields
 * between events.
 */
#pragma once

#include "game/analytics/CustomLevelEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes CustomLevelEvent to the debug log, the analytics service and the backend.
class CustomLevelEventHandler final
    : public EventHandler<Services::Analytics::Events::CustomLevelEvent>,
      public IDebugEventHandler<Services::Analytics::Events::CustomLevelEvent>,
      public IFirebaseEventHandler<Services::Analytics::Events::CustomLevelEvent>,
      public IOrlentaEventHandler<Services::Analytics::Events::CustomLevelEvent> {
public:
    // LevelId() is a method, not a stored field: for levels other than daily challenges it names
    // the level loaded at the time of the call, so calling it after a level change gives the new
    // level's name.
    void TrackOrlentaEvent(const Services::Analytics::Events::CustomLevelEvent& event,
                           const GameContext& context) const override;
    // The extender is passed as a pointer and may be null.
    void TrackFirebaseEvent(const Services::Analytics::Events::CustomLevelEvent& event,
                            const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Attempts is -1 for a level that is not a challenge level, so -1 means no count.
    void TrackDebugEvent(const Services::Analytics::Events::CustomLevelEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
