/*
 * Snapshots attempt, level and loaded level name when built; a later change of UserLevel does not
 * alter the number sent.
 */
#include "game/analytics/LevelHomeTransitionEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

LevelHomeTransitionEvent::LevelHomeTransitionEvent(int attempt)
    : Attempt(attempt),
      Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      LevelId(Services::Analytics::AnalyticsPlatform::Current().Facts().LoadedLevelName())
{
}

}  // namespace Game::Analytics
