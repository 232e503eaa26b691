#pragma once

#include "game/core/HardPurchaseType.h"
#include "game/core/ILevelList.h"
#include "game/core/SoftIncomeType.h"
#include "game/core/SoftPurchaseType.h"

#include "eng/core/Signal.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Game::Data {

// The player profile: both currencies, the level, attempt counters, the level
// of the last bonus level, total gameplay time and the rate-us flag, all kept
// in the stored settings ("ProfileSoftCurrency" as invariant text,
// "ProfileHardCurrency", "UserLevel", "LastBonusLevel", "LastLevelAttempts",
// "LastChallengeLevelAttempts", "TotalTimeGameplay", "RateUsShown").
// Every change is stored and flushed at once, so a crash loses no paid
// currency and no completed level. Created once by the data module.
// Main thread only.
class PlayerData {
public:
    // What the profile reports to the layers above the core (analytics, the
    // currency counters). They subscribe at start-up, before the data module
    // loads; every send is synchronous on the main thread.
    struct Reports {
        // After every soft- or hard-currency change, also a clamped one.
        eng::Signal<> softCurrencyAmountUpdated;
        eng::Signal<> hardCurrencyAmountUpdated;
        // Soft income (amount, type); debug grants are not reported.
        eng::Signal<double, Analytics::SoftIncomeType> softIncome;
        // Soft spend (amount asked for, purchase type name, purchase id).
        eng::Signal<double, std::string_view, std::string_view> softOutcome;
        // Hard income (amount, product id).
        eng::Signal<int, std::string_view> hardIncome;
        // Hard spend (amount asked for, purchase type name, purchase id).
        eng::Signal<int, std::string_view, std::string_view> hardOutcome;
        // Both balances at a moment (profile, trigger "gamestart" or "levelup", merge-scene level).
        eng::Signal<const PlayerData&, std::string_view, std::string_view> currencyAmount;
    };
    static Reports& Events();

    // Reads the counters, total time and rate-us flag from the store.
    PlayerData();
    ~PlayerData();
    PlayerData(const PlayerData&) = delete;
    PlayerData& operator=(const PlayerData&) = delete;

    // Builds the level list from the configuration.
    void LoadPlayerData();
    // Seeds the currencies and the level with the configuration's starting
    // values when absent, then reads them; past the rate-us level the rate-us
    // flag is set for good.
    void SaveInitialData();

    // A balance that would go below 0 is set to 0 with a warning; callers
    // check that the player can afford a removal. A purchase id left out
    // becomes the purchase type's name.
    void AddSoftCurrency(double amount, Analytics::SoftIncomeType type);
    void RemoveSoftCurrency(double amountToRemove, Analytics::SoftPurchaseType type,
                            std::optional<std::string_view> purchaseId = std::nullopt);
    void AddHardCurrency(int amount, std::string_view productId);
    void RemoveHardCurrency(int amountToRemove, Analytics::HardPurchaseType type,
                            std::optional<std::string_view> purchaseId = std::nullopt);
    double SoftCurrency() const { return m_softCurrency; }
    int HardCurrency() const { return m_hardCurrency; }

    // Completed main levels, from 0: the level being played is UserLevel() + 1.
    int UserLevel() const { return m_userLevel; }
    // Stores the level; a rise also reports both balances with "levelup".
    void SetUserLevel(int value);

    void IncreaseLastLevelAttempts();
    void ResetLastLevelAttempts();
    int GetLastLevelAttempts() const;
    void IncreaseLastChallengeLevelAttempts();
    void ResetLastChallengeLevelAttempts();
    int GetLastChallengeLevelAttempts() const;

    // Remembers the current level as the one at which a bonus level was last played.
    void OnBonusLevelStart();
    // -1 when no bonus level was played.
    int GetLastPlayedBonusLevelUserLevel() const;

    // Seconds; each addition is clamped to 0..300.
    void AddGameplayTime(float addedTime);
    float GetTotalGameplayTime() const;

    void OnRateUsShown();
    bool IsRateUsShown() const;

    // The level list's name for that number, "" when it has none.
    std::string TryGetNameForLevelNumber(int levelNumber) const;
    // The level list the areas registered (GameAreas::SetLevelList), read by LoadPlayerData.
    const ILevelList& GetLevelsData() const { return *m_levelsData; }

private:
    // The five store-backed value objects (counters, total time, rate-us flag).
    struct StoredValues;

    void ChangeSoftCurrency(double amount);
    void ChangeHardCurrency(int amount);

    std::unique_ptr<StoredValues> m_values;
    double m_softCurrency = 0.0;
    int m_hardCurrency = 0;
    std::shared_ptr<const ILevelList> m_levelsData;
    int m_userLevel = 0;
};

}  // namespace Game::Data
