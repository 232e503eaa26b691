/*
 * Captures a change from one decor variant to another in a room, and whether it was free. Level is
 * the user level at construction plus one.
 */
#include "game/analytics/DecorChangedEvent.h"

#include "game/analytics/AnalyticsPlatform.h"

namespace Game::Analytics {

// The old variant comes before the new one; both are ints, so swapped arguments would still
// compile.
DecorChangedEvent::DecorChangedEvent(std::string roomId, std::string decorId, int oldDecorVariant,
                                     int decorVariant, bool isFree)
    : Level(Services::Analytics::AnalyticsPlatform::Current().Facts().UserLevel() + 1),
      DecorVariant(decorVariant),
      OldDecorVariant(oldDecorVariant),
      RoomId(std::move(roomId)),
      DecorId(std::move(decorId)),
      IsFree(isFree)
{
}

}  // namespace Game::Analytics
