#include "game/economy/EconomyArea.h"

#include "game/core/GameAreas.h"

namespace Game::Offers {

void EconomyArea::Register(Core::Startup::GameAreas& areas)
{
    (void)areas;
}

}  // namespace Game::Offers
