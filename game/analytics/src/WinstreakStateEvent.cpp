/*
 * Stores the user level plus one in Level and the level argument in StreakLevel, two separate
 * numbers.
 */
#include "game/analytics/WinstreakStateEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

WinstreakStateEvent::WinstreakStateEvent(std::string eventName, int level)
    : Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      StreakLevel(level),
      EventName(std::move(eventName))
{
}

}  // namespace Game::Analytics
