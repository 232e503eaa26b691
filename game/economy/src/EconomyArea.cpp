#include "game/economy/EconomyArea.h"

#include "game/core/GameAreas.h"
#include "game/economy/FreeCoins.h"
#include "game/economy/HardShopData.h"
#include "game/economy/NoAdsData.h"

#include <memory>

namespace Game::Offers {

void EconomyArea::Register(Core::Startup::GameAreas& areas)
{
    using Record = Data::DataModule::Record;
    areas.SetRecord(Record::HardShopData, [](const Data::DataModule&) { return std::make_unique<HardShopData>(); });
    areas.SetRecord(Record::NoAdsData, [](const Data::DataModule&) { return std::make_unique<Data::NoAdsData>(); });
    areas.SetRecord(Record::NoAdsWithRewardsData,
                    [](const Data::DataModule&) { return std::make_unique<Data::NoAdsWithRewardsData>(); });
    areas.SetRecord(Record::WhileAwayData,
                    [](const Data::DataModule&) { return std::make_unique<Data::WhileAwayData>(); });
}

}  // namespace Game::Offers
