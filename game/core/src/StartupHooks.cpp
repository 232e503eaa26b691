/*
 * Reads the startup hooks from the current GameAreas, and resets by resetting the default
 * GameAreas.
 */
#include "game/core/StartupHooks.h"

#include "game/core/GameAreas.h"

namespace Core::Startup {

StartupHooks& StartupHooks::Current()
{
    return GameAreas::Current().startup;
}

void StartupHooks::Reset()
{
    GameAreas::ResetDefault();
}

}  // namespace Core::Startup
