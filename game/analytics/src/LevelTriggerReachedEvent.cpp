/*
 * Records a reached stage under a caller-given name, plus the level number and loaded level name
 * read from the platform at construction.
 */
#include "game/analytics/LevelTriggerReachedEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

LevelTriggerReachedEvent::LevelTriggerReachedEvent(std::string eventName, int stage)
    : Stage(stage),
      Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      LevelId(Services::Analytics::AnalyticsPlatform::Current().Facts().LoadedLevelName()),
      EventName(std::move(eventName))
{
}

}  // namespace Game::Analytics
