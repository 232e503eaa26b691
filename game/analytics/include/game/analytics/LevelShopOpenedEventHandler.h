/*
 * Reports that the level shop opened, through one override per destination. The event's sole
 * instance field is Level, captured when the record was made, so handling it later still reports
 * the level at which the shop was opened.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/LevelShopOpenedEvent.h"

namespace Services::Analytics::Handlers {

// Writes LevelShopOpenedEvent to the debug log, the analytics service and the backend.
class LevelShopOpenedEventHandler final : public EventHandler<Game::Analytics::LevelShopOpenedEvent>,
                                          public IDebugEventHandler<Game::Analytics::LevelShopOpenedEvent>,
                                          public IFirebaseEventHandler<Game::Analytics::LevelShopOpenedEvent>,
                                          public IOrlentaEventHandler<Game::Analytics::LevelShopOpenedEvent> {
public:
    // Level should be taken from the event rather than read again, or the backend could disagree
    // with the other reports.
    void TrackOrlentaEvent(const Game::Analytics::LevelShopOpenedEvent& event,
                           const GameContext& context) const override;
    // Anything beyond Level and the context has to arrive through extender.
    void TrackFirebaseEvent(const Game::Analytics::LevelShopOpenedEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Has no extender, so extended values are not visible here.
    void TrackDebugEvent(const Game::Analytics::LevelShopOpenedEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
