/*
 * Turns one claim of the rewarded bubble plant into output for three sinks through separate
 * overrides. The record carries the caller's flower type, stage and currency type beside a level
 * and room read at construction. Sinks therefore report the room of the claim, not the room the
 * player is in when they run.
 */
#pragma once

#include "game/analytics/BubblePlantClaimEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes BubblePlantClaimEvent to the debug log, the analytics service and the backend.
class BubblePlantClaimEventHandler final
    : public EventHandler<Game::Analytics::BubblePlantClaimEvent>,
      public IDebugEventHandler<Game::Analytics::BubblePlantClaimEvent>,
      public IFirebaseEventHandler<Game::Analytics::BubblePlantClaimEvent>,
      public IOrlentaEventHandler<Game::Analytics::BubblePlantClaimEvent> {
public:
    // The room and level come from the event, fixed at its construction, while the context arrives
    // as a separate argument.
    void TrackOrlentaEvent(const Game::Analytics::BubblePlantClaimEvent& event,
                           const GameContext& context) const override;
    // Both event and extender are const here, so this sink cannot alter what another one reads.
    void TrackFirebaseEvent(const Game::Analytics::BubblePlantClaimEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::BubblePlantClaimEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
