#pragma once

#include <cstdint>
#include <string>

namespace Services::Analytics {

// The per-session facts every analytics-service event carries. Owned by the
// analytics service and changed only while it handles an event, under its
// lock; sinks receive it by reference and only read it.
struct GameContext {
    GameContext(std::string currentConfigVersion, std::string initialConfigVersion)
        : CurrentConfigVersion(std::move(currentConfigVersion)),
          InitialConfigVersion(std::move(initialConfigVersion))
    {
    }

    // Version of the remote configuration in use.
    std::string CurrentConfigVersion;
    // Version of the remote configuration at the install's first start.
    std::string InitialConfigVersion;
    // Session serial number; 0 until the first game-start event is handled.
    std::int32_t SessionId = 0;
    // Events handled in this session, the game-start event being 1; stays at
    // the largest 32-bit value once there.
    std::int32_t SessionEventId = 0;
    // Level number (the player's level plus 1) of the last normal level
    // started; 0 until then.
    std::int32_t CurrentLevel = 0;
};

}  // namespace Services::Analytics
