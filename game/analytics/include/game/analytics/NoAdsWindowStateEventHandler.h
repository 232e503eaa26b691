/*
 * Handles both the opening and the closing of the no-ads screen, told apart by EventName. Each
 * record takes its own snapshot, so IsPlayer can differ between the two if a purchase was saved in
 * between.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/NoAdsWindowStateEvent.h"

namespace Services::Analytics::Handlers {

// Writes NoAdsWindowStateEvent to the debug log, the analytics service and the backend.
class NoAdsWindowStateEventHandler final
    : public EventHandler<Game::Analytics::NoAdsWindowStateEvent>,
      public IDebugEventHandler<Game::Analytics::NoAdsWindowStateEvent>,
      public IFirebaseEventHandler<Game::Analytics::NoAdsWindowStateEvent>,
      public IOrlentaEventHandler<Game::Analytics::NoAdsWindowStateEvent> {
public:
    // IsPlayer is a purchase flag: false means no purchase in the saved history.
    void TrackOrlentaEvent(const Game::Analytics::NoAdsWindowStateEvent& event,
                           const GameContext& context) const override;
    // Extender values reach only this destination.
    void TrackFirebaseEvent(const Game::Analytics::NoAdsWindowStateEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // ProductId and EventName are both strings; mind their order.
    void TrackDebugEvent(const Game::Analytics::NoAdsWindowStateEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
