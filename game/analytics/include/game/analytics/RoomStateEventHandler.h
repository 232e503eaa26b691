#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/RoomStateEvent.h"

namespace Services::Analytics::Handlers {

// Writes RoomStateEvent to the debug log, the analytics service and the backend.
class RoomStateEventHandler final : public EventHandler<Game::Analytics::RoomStateEvent>,
                                    public IDebugEventHandler<Game::Analytics::RoomStateEvent>,
                                    public IFirebaseEventHandler<Game::Analytics::RoomStateEvent>,
                                    public IOrlentaEventHandler<Game::Analytics::RoomStateEvent> {
public:
    void TrackOrlentaEvent(const Game::Analytics::RoomStateEvent& event,
                           const GameContext& context) const override;
    void TrackFirebaseEvent(const Game::Analytics::RoomStateEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::RoomStateEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
