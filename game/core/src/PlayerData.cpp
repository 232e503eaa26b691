/*
 * Keeps the player's level, two currency balances and several counters, and writes them to the
 * settings store. SaveInitialData seeds missing keys and loads the balances and level into
 * members, so it has to run before those members mean anything. After that each currency change
 * goes through ChangeSoftCurrency or ChangeHardCurrency, which store, flush and then announce the
 * new balance. The Add and Remove methods put an income or spending report on top. The counters
 * live in StoredValues and do not pass through SaveModule here.
 */
#include "game/core/PlayerData.h"

#include "game/core/GameAreas.h"
#include "game/core/LevelsDataPlaceholder.h"
#include "game/core/LumenoConfig.h"
#include "game/core/PlayerPrefsBoolValue.h"
#include "game/core/PlayerPrefsFloatValue.h"
#include "game/core/PlayerPrefsIntValue.h"
#include "game/core/SaveModule.h"

#include "eng/core/Log.h"

#include <algorithm>
#include <limits>

namespace Game::Data {

using Core::Save::SaveModule;

namespace {

constexpr std::string_view kUserLevelKey = "UserLevel";
constexpr std::string_view kSoftCurrencyKey = "ProfileSoftCurrency";
constexpr std::string_view kHardCurrencyKey = "ProfileHardCurrency";
constexpr float kMaxGameplayTimeStep = 300.0f;
constexpr std::string_view kLogChannel = "data";

}  // namespace

// Defined here and held by pointer, so the stored value types stay out of the users' view. Each
// member names its store key and the value to read while nothing is stored.
struct PlayerData::StoredValues {
    // Levels start at 0, so -1 cannot be mistaken for a bonus level started at level 0.
    Core::Save::PlayerPrefsIntValue lastPlayedBonusLevelUserLevel{"LastBonusLevel", -1};
    Core::Save::PlayerPrefsIntValue lastLevelAttempts{"LastLevelAttempts", 0};
    Core::Save::PlayerPrefsIntValue lastChallengeLevelAttempts{"LastChallengeLevelAttempts", 0};
    Core::Save::PlayerPrefsFloatValue totalTimeSpentInGameplay{"TotalTimeGameplay", 0.0f};
    Core::Save::PlayerPrefsBoolValue rateUsShown{"RateUsShown", false};
};

// One set of events serves all PlayerData objects. It is built on first use, so a subscriber may
// come before any player exists.
PlayerData::Reports& PlayerData::Events()
{
    static Reports reports;
    return reports;
}

// The placeholder list keeps m_levelsData non-null, so level names can be asked for before
// LoadPlayerData swaps in the real list.
PlayerData::PlayerData()
    : m_values(std::make_unique<StoredValues>()),
      m_levelsData(std::make_shared<const LevelsDataPlaceholder>())
{
}

// Must stay in this file: destroying the unique_ptr needs the complete StoredValues type.
PlayerData::~PlayerData() = default;

void PlayerData::LoadPlayerData()
{
    m_levelsData = Core::Startup::GameAreas::Current().MakeLevelList();
}

void PlayerData::SaveInitialData()
{
    const Config::LumenoConfig& config = Config::LumenoConfig::Current();
    // The false argument means "do not overwrite", so these saves only seed keys that are absent.
    // The reads that follow return the old value for a returning player and the configured start
    // value for a new one.
    SaveModule::SaveInt(kUserLevelKey, 0, false);
    SaveModule::SaveDouble(kSoftCurrencyKey, static_cast<double>(config.initialSoftCurrency), false);
    m_softCurrency = SaveModule::GetDouble(kSoftCurrencyKey);
    SaveModule::SaveInt(kHardCurrencyKey, config.initialHardCurrency, false);
    m_hardCurrency = SaveModule::GetInt(kHardCurrencyKey);
    m_userLevel = SaveModule::GetInt(kUserLevelKey);
    // A stored value no play can reach (an edited file) is brought back into
    // range, with a warning, rather than shown or spent as it is.
    if (m_userLevel < 0) {
        eng::LogWarning(kLogChannel,
                        eng::Str("The stored level ", m_userLevel, " is below 0; level 0 is used"));
        m_userLevel = 0;
        SaveModule::SaveInt(kUserLevelKey, m_userLevel, true);
    }
    // Written as a negated comparison so that a NaN, which fails every ordering test, is caught
    // together with negative balances.
    if (!(m_softCurrency >= 0.0)) {
        eng::LogWarning(kLogChannel, eng::Str("The stored soft currency ", m_softCurrency,
                                              " is not a balance; 0 is used"));
        m_softCurrency = 0.0;
        SaveModule::SaveDouble(kSoftCurrencyKey, m_softCurrency, true);
    }
    if (m_hardCurrency < 0) {
        eng::LogWarning(kLogChannel,
                        eng::Str("The stored hard currency ", m_hardCurrency, " is below 0; 0 is used"));
        m_hardCurrency = 0;
        SaveModule::SaveInt(kHardCurrencyKey, m_hardCurrency, true);
    }
    // The seeded starting balances must survive a crash as well.
    SaveModule::ForceFlushChanges();
    // A player already past the threshold counts as having seen the prompt. The test is strict:
    // with showRateAtLevel at 5, level 6 sets the flag and level 5 does not.
    if (m_userLevel > config.showRateAtLevel) {
        m_values->rateUsShown.SetValue(true);
    }
}

// Applies a signed change and stops at 0: a balance of 50 changed by -80 gives -30, which is
// logged and stored as 0.
void PlayerData::ChangeSoftCurrency(double amount)
{
    m_softCurrency += amount;
    if (m_softCurrency < 0.0) {
        eng::LogWarning(kLogChannel, "Soft currency is negative!");
        m_softCurrency = 0.0;
    }
    SaveModule::SaveDouble(kSoftCurrencyKey, m_softCurrency, true);
    SaveModule::ForceFlushChanges();
    // Sent last, so a listener that reads the balance finds the value that was just stored.
    Events().softCurrencyAmountUpdated.Send();
}

// Whole-number counterpart of ChangeSoftCurrency, with the same order of store, flush and event.
// The sum is limited at the top as well: INT_MAX plus 1 stays INT_MAX.
void PlayerData::ChangeHardCurrency(int amount)
{
    // Widened so that a huge grant cannot overflow; the balance saturates.
    const long long sum = static_cast<long long>(m_hardCurrency) + amount;
    m_hardCurrency = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (m_hardCurrency < 0) {
        eng::LogWarning(kLogChannel, "Hard currency is negative!");
        m_hardCurrency = 0;
    }
    SaveModule::SaveInt(kHardCurrencyKey, m_hardCurrency, true);
    SaveModule::ForceFlushChanges();
    Events().hardCurrencyAmountUpdated.Send();
}

// Debug income changes the balance and sends the balance event, but is kept out of the income
// report.
void PlayerData::AddSoftCurrency(double amount, Analytics::SoftIncomeType type)
{
    ChangeSoftCurrency(amount);
    if (type != Analytics::SoftIncomeType::INCOME_DEBUG) {
        Events().softIncome.Send(amount, type);
    }
}

// Reports the amount asked for, which can be more than what left the balance when the change
// stopped at 0.
void PlayerData::RemoveSoftCurrency(double amountToRemove, Analytics::SoftPurchaseType type,
                                    std::optional<std::string_view> purchaseId)
{
    ChangeSoftCurrency(-amountToRemove);
    const std::string_view typeName = Analytics::SoftPurchaseTypeName(type);
    // Without a purchaseId the type name stands in for it, so the report has an id either way.
    Events().softOutcome.Send(amountToRemove, typeName, purchaseId.value_or(typeName));
}

// Unlike soft income, hard income has no debug exception: each call is reported with its
// productId.
void PlayerData::AddHardCurrency(int amount, std::string_view productId)
{
    ChangeHardCurrency(amount);
    Events().hardIncome.Send(amount, productId);
}

void PlayerData::RemoveHardCurrency(int amountToRemove, Analytics::HardPurchaseType type,
                                    std::optional<std::string_view> purchaseId)
{
    // -INT_MIN does not fit an int; INT_MAX saturates the balance the same way.
    ChangeHardCurrency(amountToRemove == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                                         : -amountToRemove);
    const std::string_view typeName = Analytics::HardPurchaseTypeName(type);
    Events().hardOutcome.Send(amountToRemove, typeName, purchaseId.value_or(typeName));
}

// Sets the level as given and stores it at once. Only a rise sends the "levelup" report: going
// from 4 to 5 does, while 5 to 5 or 5 to 3 just stores.
void PlayerData::SetUserLevel(int value)
{
    const int oldLevel = m_userLevel;
    m_userLevel = value;
    // m_userLevel is already updated here, so a listener that receives *this sees the new level.
    if (oldLevel < value) {
        Events().currencyAmount.Send(*this, "levelup", "");
    }
    SaveModule::SaveInt(kUserLevelKey, value, true);
    SaveModule::ForceFlushChanges();
}

// This count and the challenge count use separate keys, so resetting one leaves the other alone.
void PlayerData::IncreaseLastLevelAttempts()
{
    m_values->lastLevelAttempts.SetValue(m_values->lastLevelAttempts.GetValue() + 1);
}

void PlayerData::ResetLastLevelAttempts()
{
    m_values->lastLevelAttempts.SetValue(0);
}

int PlayerData::GetLastLevelAttempts() const
{
    return m_values->lastLevelAttempts.GetValue();
}

void PlayerData::IncreaseLastChallengeLevelAttempts()
{
    m_values->lastChallengeLevelAttempts.SetValue(m_values->lastChallengeLevelAttempts.GetValue() + 1);
}

void PlayerData::ResetLastChallengeLevelAttempts()
{
    m_values->lastChallengeLevelAttempts.SetValue(0);
}

int PlayerData::GetLastChallengeLevelAttempts() const
{
    return m_values->lastChallengeLevelAttempts.GetValue();
}

// Records the current user level, not the number of the bonus level, so a caller can tell whether
// one was already started at this level.
void PlayerData::OnBonusLevelStart()
{
    m_values->lastPlayedBonusLevelUserLevel.SetValue(m_userLevel);
}

int PlayerData::GetLastPlayedBonusLevelUserLevel() const
{
    return m_values->lastPlayedBonusLevelUserLevel.GetValue();
}

// Adds at most kMaxGameplayTimeStep per call, so one huge step cannot distort the total: 12 adds
// 12, 1000 adds 300, -5 adds 0.
void PlayerData::AddGameplayTime(float addedTime)
{
    // A NaN fails both comparisons of clamp's bounds check; count it as nothing.
    const float step = addedTime > 0.0f ? std::min(addedTime, kMaxGameplayTimeStep) : 0.0f;
    m_values->totalTimeSpentInGameplay.SetValue(m_values->totalTimeSpentInGameplay.GetValue() + step);
}

float PlayerData::GetTotalGameplayTime() const
{
    return m_values->totalTimeSpentInGameplay.GetValue();
}

void PlayerData::OnRateUsShown()
{
    m_values->rateUsShown.SetValue(true);
}

bool PlayerData::IsRateUsShown() const
{
    return m_values->rateUsShown.GetValue();
}

// Answers from the placeholder list until LoadPlayerData has run.
std::string PlayerData::TryGetNameForLevelNumber(int levelNumber) const
{
    return m_levelsData->TryGetLevelName(levelNumber);
}

}  // namespace Game::Data
