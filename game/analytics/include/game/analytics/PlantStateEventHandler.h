/*
 * Handles a whole family of plant actions with one event type; EventName says which action took
 * place. The fields are shared by all of them, so some can be empty for a given action.
 */
#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/PlantStateEvent.h"

namespace Services::Analytics::Handlers {

// Writes PlantStateEvent to the debug log, the analytics service and the backend.
class PlantStateEventHandler final : public EventHandler<Game::Analytics::PlantStateEvent>,
                                     public IDebugEventHandler<Game::Analytics::PlantStateEvent>,
                                     public IFirebaseEventHandler<Game::Analytics::PlantStateEvent>,
                                     public IOrlentaEventHandler<Game::Analytics::PlantStateEvent> {
public:
    // Source has text only for "flower_acquired"; for a merge, for example, it arrives empty.
    void TrackOrlentaEvent(const Game::Analytics::PlantStateEvent& event,
                           const GameContext& context) const override;
    // Stage and Level are both ints, so a mix-up would compile unnoticed.
    void TrackFirebaseEvent(const Game::Analytics::PlantStateEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    // An empty Source here is normal for actions other than acquiring.
    void TrackDebugEvent(const Game::Analytics::PlantStateEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
