/*
 * Captures a layout opening as one event, taking the level from the shared platform at
 * construction; UserLevel 4 is stored as 5.
 */
#include "game/analytics/LayoutOpenedEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

LayoutOpenedEvent::LayoutOpenedEvent(std::string eventName, std::string source)
    : Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      Source(std::move(source)),
      EventName(std::move(eventName))
{
}

}  // namespace Game::Analytics
