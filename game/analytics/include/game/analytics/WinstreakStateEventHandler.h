#pragma once

#include "game/analytics/EventHandler.h"
#include "game/analytics/IDebugEventHandler.h"
#include "game/analytics/IFirebaseEventHandler.h"
#include "game/analytics/IOrlentaEventHandler.h"
#include "game/analytics/WinstreakStateEvent.h"

namespace Services::Analytics::Handlers {

// Writes WinstreakStateEvent to the debug log, the analytics service and the backend.
class WinstreakStateEventHandler final : public EventHandler<Game::Analytics::WinstreakStateEvent>,
                                         public IDebugEventHandler<Game::Analytics::WinstreakStateEvent>,
                                         public IFirebaseEventHandler<Game::Analytics::WinstreakStateEvent>,
                                         public IOrlentaEventHandler<Game::Analytics::WinstreakStateEvent> {
public:
    void TrackOrlentaEvent(const Game::Analytics::WinstreakStateEvent& event,
                           const GameContext& context) const override;
    void TrackFirebaseEvent(const Game::Analytics::WinstreakStateEvent& event, const GameContext& context,
                            const IAnalyticsEvent::IExtender* extender) const override;
    void TrackDebugEvent(const Game::Analytics::WinstreakStateEvent& event,
                         const GameContext& context) const override;
};

}  // namespace Services::Analytics::Handlers
