#pragma once

#include "game/core/DateTime.h"
#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/SavedRecord.h"

#include <string_view>

namespace Game::Config {
class LumenoConfig;
}

namespace Game::Skins {

// The saved state of the ball and pin pages: the player's level (0-based)
// at the last coin purchase of each ("BoughtOnLevell_Pin",
// "BoughtOnLevel_Ball"), the super pin on offer ("LastSuperObject_Pin", -1
// none) and when the last one was won ("SuperPinTime"). Main thread only.
class PinAndBallsShopData final : public Data::SavedRecord {
public:
    PinAndBallsShopData();

    void LoadData() override;

    int PinBoughtOnLevel() const { return m_pinBoughtOnLevel; }
    int BallBoughtOnLevel() const { return m_ballBoughtOnLevel; }
    int LastSuperPin() const { return m_lastSuperPin; }
    Core::DateTime SuperPinTime() const { return m_superPinTime.GetValue(); }

    // Each stored at once (no flush); the time flushes.
    void SetPinBoughtOnLevel(int level);
    void SetBallBoughtOnLevel(int level);
    void SetLastSuperPin(int pin);
    void SetSuperPinTime(const Core::DateTime& time) { m_superPinTime.SetValue(time); }

    static constexpr std::string_view kSuperPinTime = "SuperPinTime";

private:
    int m_pinBoughtOnLevel = 0;
    int m_ballBoughtOnLevel = 0;
    Core::Save::PlayerPrefsDatetimeValue m_superPinTime;
    int m_lastSuperPin = -1;
};

// The coin purchase rule of the ball and pin pages: one purchase per block of
// levels, at a price that follows the balance with a floor.
struct PinsAndBallsBuyController {
    // The smallest multiple of the configured step above the level number of
    // the last purchase (0 when the step is 0 or less: never blocked).
    static int GetNextValidForBuyLevel(const PinAndBallsShopData& data, const Config::LumenoConfig& config);
    static int GetNextValidForBuyLevelBall(const PinAndBallsShopData& data,
                                           const Config::LumenoConfig& config);
    // The larger of coins x coefficient and the minimal price.
    static double GetPrice(double coins, const Config::LumenoConfig& config);
    static double GetPriceBalls(double coins, const Config::LumenoConfig& config);
};

}  // namespace Game::Skins
