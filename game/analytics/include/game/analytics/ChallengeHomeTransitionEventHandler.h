/*
 * Reports a player's exit from a daily-challenge level to the home screen through three
 * sink-specific overrides. The attempt number is supplied by whoever makes the event, while the
 * level id is read from the game at that moment. Since the exit itself changes what is running,
 * the id depends on when the record is built, not on when a sink handles it.
 */
#pragma once

#include "game/analytics/ChallengeHomeTransitionEvent.h"
#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"

namespace Services::Analytics::Handlers {

// Writes ChallengeHomeTransitionEvent to the debug log, the analytics service and the backend.
class ChallengeHomeTransitionEventHandler final
    : public EventHandler<Game::Analytics::ChallengeHomeTransitionEvent>,
      public IDebugEventHandler<Game::Analytics::ChallengeHomeTransitionEvent>,
      public IFirebaseEventHandler<Game::Analytics::ChallengeHomeTransitionEvent>,
      public IOrlentaEventHandler<Game::Analytics::ChallengeHomeTransitionEvent> {
public:
    // The level id arrives already joined as text: month 5 and index 17 give "5/17", so splitting
    // it back relies on the slash.
    void TrackOrlentaEvent(const Game::Analytics::ChallengeHomeTransitionEvent& event,
                           const GameContext& context) const override;
    void TrackFirebaseEvent(const Game::Analytics::ChallengeHomeTransitionEvent& event,
                            const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::ChallengeHomeTransitionEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
