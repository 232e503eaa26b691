/*
 * Reports a level-shop claim to three destinations from one record. Its const fields pair the item
 * with the currency paid and the level read when the record was made, so a later level change does
 * not alter the report.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/LevelShopBoughtEvent.h"

namespace Services::Analytics::Handlers {

// Writes LevelShopBoughtEvent to the debug log, the analytics service and the backend.
class LevelShopBoughtEventHandler final : public EventHandler<Game::Analytics::LevelShopBoughtEvent>,
                                          public IDebugEventHandler<Game::Analytics::LevelShopBoughtEvent>,
                                          public IFirebaseEventHandler<Game::Analytics::LevelShopBoughtEvent>,
                                          public IOrlentaEventHandler<Game::Analytics::LevelShopBoughtEvent> {
public:
    // Currency and ItemType are both plain strings, so the compiler will not catch one written in
    // the other's place.
    void TrackOrlentaEvent(const Game::Analytics::LevelShopBoughtEvent& event,
                           const GameContext& context) const override;
    // Values added through extender stay on this path; the other two overrides have no such
    // parameter.
    void TrackFirebaseEvent(const Game::Analytics::LevelShopBoughtEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // Receives the names as text, not enum values.
    void TrackDebugEvent(const Game::Analytics::LevelShopBoughtEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
