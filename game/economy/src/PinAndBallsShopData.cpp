/*
 * Keeps the purchase levels for pins and balls and the last super pin in memory and in the save
 * store, and works out from them and the config when the next purchase opens and what it costs.
 * LoadData has to run before the members reflect stored values; after that each setter updates
 * memory and store together. The buy controller keeps no state here and works on the data and
 * config passed to it.
 */
#include "game/economy/PinAndBallsShopData.h"

#include "game/core/LumenoConfig.h"
#include "game/core/SaveModule.h"
#include "game/core/SaveStrings.h"

namespace Game::Skins {

namespace {

using Core::Save::SaveModule;
using Core::Save::SaveStrings;

// Gives the first multiple of the interval strictly above the one-based purchase level. With an
// interval of 5, index 3 gives 5 * (4 / 5 + 1) = 5 and index 4 gives 10. The early 0 also keeps a
// zero interval out of the division.
int NextValidLevel(int boughtOnLevel, int every)
{
    if (every <= 0) {
        return 0;
    }
    const int levelNumber = boughtOnLevel + 1;
    return every * (levelNumber / every + 1);
}

// The minimum acts as a floor: 1000 coins at 0.5 cost 800 when the minimum is 800, and 500 when it
// is 300.
double Price(double coins, float coefficient, int minimal)
{
    const double p = coins * static_cast<double>(coefficient);
    return p < static_cast<double>(minimal) ? static_cast<double>(minimal) : p;
}

}  // namespace

PinAndBallsShopData::PinAndBallsShopData()
    : m_superPinTime(std::string(kSuperPinTime), Core::DateTime::FromCalendar(2000, 1, 1))
{
}

void PinAndBallsShopData::LoadData()
{
    SaveModule::SaveInt(SaveStrings::PINS_SHOP_BOUGHT_ON_LEVEL[0], 0, false);
    SaveModule::SaveInt(SaveStrings::PINS_SHOP_BOUGHT_ON_LEVEL[1], 0, false);
    SaveModule::SaveInt(SaveStrings::PINS_SHOP_LAST_SUPER_OBJECT, -1, false);
    m_pinBoughtOnLevel = SaveModule::GetInt(SaveStrings::PINS_SHOP_BOUGHT_ON_LEVEL[0]);
    m_ballBoughtOnLevel = SaveModule::GetInt(SaveStrings::PINS_SHOP_BOUGHT_ON_LEVEL[1]);
    m_lastSuperPin = SaveModule::GetInt(SaveStrings::PINS_SHOP_LAST_SUPER_OBJECT);
}

void PinAndBallsShopData::SetPinBoughtOnLevel(int level)
{
    m_pinBoughtOnLevel = level;
    SaveModule::SaveInt(SaveStrings::PINS_SHOP_BOUGHT_ON_LEVEL[0], level, true);
}

void PinAndBallsShopData::SetBallBoughtOnLevel(int level)
{
    m_ballBoughtOnLevel = level;
    SaveModule::SaveInt(SaveStrings::PINS_SHOP_BOUGHT_ON_LEVEL[1], level, true);
}

void PinAndBallsShopData::SetLastSuperPin(int pin)
{
    m_lastSuperPin = pin;
    SaveModule::SaveInt(SaveStrings::PINS_SHOP_LAST_SUPER_OBJECT, pin, true);
}

int PinsAndBallsBuyController::GetNextValidForBuyLevel(const PinAndBallsShopData& data,
                                                       const Config::LumenoConfig& config)
{
    return NextValidLevel(data.PinBoughtOnLevel(), config.shopBuyPinEveryXLevel);
}

int PinsAndBallsBuyController::GetNextValidForBuyLevelBall(const PinAndBallsShopData& data,
                                                           const Config::LumenoConfig& config)
{
    return NextValidLevel(data.BallBoughtOnLevel(), config.shopBuyBallEveryXLevel);
}

double PinsAndBallsBuyController::GetPrice(double coins, const Config::LumenoConfig& config)
{
    return Price(coins, config.shopMinPinPriceCoefficient, config.shopMinimalPinPrise);
}

double PinsAndBallsBuyController::GetPriceBalls(double coins, const Config::LumenoConfig& config)
{
    return Price(coins, config.shopMinBallCoefficient, config.shopMinimalBallPrise);
}

}  // namespace Game::Skins
