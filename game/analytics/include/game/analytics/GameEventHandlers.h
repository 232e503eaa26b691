#pragma once

#include "game/analytics/IAnalyticsService.h"

namespace Services::Analytics {

// The handlers of the game's own event types (levels outside the normal flow,
// screens, currencies, offers, and the meta game), which the loader registers
// once the SDK is initialised. Before that, events of these types find no
// handler.
class GameEventHandlers {
public:
    // Registers one new handler of each game event type, and last the one
    // session-time handler; throws
    // std::invalid_argument (from RegisterEventHandler) when one is registered already.
    static void RegisterAll(IAnalyticsService& service);
};

}  // namespace Services::Analytics
