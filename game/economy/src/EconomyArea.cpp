#include "game/economy/EconomyArea.h"

#include "game/core/GameAreas.h"
#include "game/economy/FreeCoins.h"
#include "game/economy/HardShopData.h"

#include <memory>

namespace Game::Offers {

void EconomyArea::Register(Core::Startup::GameAreas& areas)
{
    using Record = Data::DataModule::Record;
    areas.SetRecord(Record::HardShopData, [](const Data::DataModule&) { return std::make_unique<HardShopData>(); });
    areas.SetRecord(Record::WhileAwayData,
                    [](const Data::DataModule&) { return std::make_unique<Data::WhileAwayData>(); });
}

}  // namespace Game::Offers
