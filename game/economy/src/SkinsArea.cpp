/*
 * Tells the game areas how to create the data records for skins, effects and their shops.
 */
#include "game/economy/SkinsArea.h"

#include "game/core/GameAreas.h"
#include "game/economy/BallEffectsData.h"
#include "game/economy/BallsData.h"
#include "game/economy/LevelShopData.h"
#include "game/economy/PinAndBallsShopData.h"
#include "game/economy/PinsData.h"

#include <memory>

namespace Game::Skins {

// Each record gets a factory that makes a default-constructed object and ignores the module passed
// in. SkinPagesView::Bind needs four of the five, all but LevelShopData, and creates no
// controllers if one of them is missing.
void SkinsArea::Register(Core::Startup::GameAreas& areas)
{
    using Game::Data::DataModule;
    areas.SetRecord(DataModule::Record::BallsData,
                    [](const DataModule&) { return std::make_unique<BallsData>(); });
    areas.SetRecord(DataModule::Record::PinsData,
                    [](const DataModule&) { return std::make_unique<PinsData>(); });
    areas.SetRecord(DataModule::Record::BallEffectsData,
                    [](const DataModule&) { return std::make_unique<BallEffectsData>(); });
    areas.SetRecord(DataModule::Record::LevelShopData,
                    [](const DataModule&) { return std::make_unique<LevelShopData>(); });
    areas.SetRecord(DataModule::Record::PinAndBallsShopData,
                    [](const DataModule&) { return std::make_unique<PinAndBallsShopData>(); });
}

}  // namespace Game::Skins
