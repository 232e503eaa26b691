#include "game/economy/EconomyArea.h"

#include "game/core/GameAreas.h"
#include "game/economy/FreeCoins.h"
#include "game/economy/HardShopData.h"
#include "game/economy/HardShopLayout.h"
#include "game/economy/NoAdsData.h"
#include "game/menus/SettingsLayout.h"

#include <memory>

namespace Game::Offers {

void EconomyArea::Register(Core::Startup::GameAreas& areas)
{
    using Record = Data::DataModule::Record;
    areas.SetRecord(Record::HardShopData, [](const Data::DataModule&) { return std::make_unique<HardShopData>(); });
    areas.SetRecord(Record::NoAdsData, [](const Data::DataModule&) {
        auto record = std::make_unique<Data::NoAdsData>();
        // The settings popup hides its no-ads row as soon as no-ads is bought.
        record->changed.Subscribe([](bool) { MainMenu::NoAdsState::Changed().Send(); });
        return record;
    });
    areas.SetRecord(Record::NoAdsWithRewardsData,
                    [](const Data::DataModule&) { return std::make_unique<Data::NoAdsWithRewardsData>(); });
    areas.SetRecord(Record::WhileAwayData,
                    [](const Data::DataModule&) { return std::make_unique<Data::WhileAwayData>(); });
    Greenhouse::Menu::RegisterShopScreens();
}

}  // namespace Game::Offers
