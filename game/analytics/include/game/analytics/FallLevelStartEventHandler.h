/*
 * A level substitution is reported through three const overrides that share one immutable record,
 * with EventType() coming from the EventHandler base and no state held between calls.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/FallLevelStartEvent.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes FallLevelStartEvent to the debug log, the analytics service and the backend.
class FallLevelStartEventHandler final
    : public EventHandler<Services::Analytics::Events::FallLevelStartEvent>,
      public IDebugEventHandler<Services::Analytics::Events::FallLevelStartEvent>,
      public IFirebaseEventHandler<Services::Analytics::Events::FallLevelStartEvent>,
      public IOrlentaEventHandler<Services::Analytics::Events::FallLevelStartEvent> {
public:
    // LevelId is the level that was due and ReplaceLevelId the one loaded: if "a" was due and "b"
    // was loaded, they are "a" and "b" in that order. Both are strings, so a swap compiles
    // unnoticed.
    void TrackOrlentaEvent(const Services::Analytics::Events::FallLevelStartEvent& event,
                           const GameContext& context) const override;
    // The extender may be null when the sender has nothing to add.
    void TrackFirebaseEvent(const Services::Analytics::Events::FallLevelStartEvent& event,
                            const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Type is an enum; FallbackLevelTypeName gives the name that analytics sends for it.
    void TrackDebugEvent(const Services::Analytics::Events::FallLevelStartEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
