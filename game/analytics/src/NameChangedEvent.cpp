/*
 * Holds a new player name with the level at construction, UserLevel 3 becoming 4.
 */
#include "game/analytics/NameChangedEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

NameChangedEvent::NameChangedEvent(std::string newName)
    : Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      NewName(std::move(newName))
{
}

}  // namespace Game::Analytics
