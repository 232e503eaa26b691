#include "game/core/StartupHooks.h"

namespace Core::Startup {

StartupHooks& StartupHooks::Current()
{
    static StartupHooks hooks;
    return hooks;
}

void StartupHooks::Reset()
{
    Current() = StartupHooks{};
}

}  // namespace Core::Startup
