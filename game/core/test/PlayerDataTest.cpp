/*
 * Checks the player's saved profile: balances, level, attempt counters, play time and the rate
 * screen flag. Each test loads a PlayerData from a settings file, changes it, and looks at the
 * getters, the raw store and the events raised on the way. The fixture turns each event into a
 * line of text in one list, so both content and order can be compared. The events, the current
 * config and the store are shared by the process and must be put back after each test.
 */
#include "game/core/PlayerData.h"

#include "game/core/ConfigUtils.h"
#include "game/core/LumenoConfig.h"

#include "TempDir.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

using Game::Analytics::HardPurchaseType;
using Game::Analytics::SoftIncomeType;
using Game::Analytics::SoftPurchaseType;
using Game::Config::LumenoConfig;
using Game::Data::PlayerData;

namespace {

class PlayerDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A real file is used because Crash reopens it. An in-memory store would have nothing to
        // read back.
        ASSERT_TRUE(Store().Open(m_dir / "settings.db"));
        auto& events = PlayerData::Events();
        // The two amount-updated events carry no values, so each is recorded as a bare word. The
        // other handlers write their arguments into the line.
        m_subscriptions.push_back(
            events.softCurrencyAmountUpdated.Subscribe([this] { reports.push_back("soft"); }));
        m_subscriptions.push_back(
            events.hardCurrencyAmountUpdated.Subscribe([this] { reports.push_back("hard"); }));
        m_subscriptions.push_back(events.softIncome.Subscribe([this](double amount, SoftIncomeType type) {
            reports.push_back(
                eng::Str("softIncome ", amount, " ", Game::Analytics::SoftIncomeTypeName(type)));
        }));
        m_subscriptions.push_back(
            events.softOutcome.Subscribe([this](double amount, std::string_view type, std::string_view id) {
                reports.push_back(eng::Str("softOutcome ", amount, " ", type, " ", id));
            }));
        m_subscriptions.push_back(events.hardIncome.Subscribe([this](int amount, std::string_view id) {
            reports.push_back(eng::Str("hardIncome ", amount, " ", id));
        }));
        m_subscriptions.push_back(
            events.hardOutcome.Subscribe([this](int amount, std::string_view type, std::string_view id) {
                reports.push_back(eng::Str("hardOutcome ", amount, " ", type, " ", id));
            }));
        m_subscriptions.push_back(events.currencyAmount.Subscribe(
            [this](const PlayerData& data, std::string_view trigger, std::string_view) {
                reports.push_back(
                    eng::Str("currency ", trigger, " ", data.SoftCurrency(), "/", data.HardCurrency()));
            }));
    }
    // The handlers capture this fixture while the events are static, so they must be cleared
    // before the fixture is destroyed. The store is moved to memory so that it no longer uses the
    // file when m_dir goes away.
    void TearDown() override
    {
        PlayerData::Events().softCurrencyAmountUpdated.Clear();
        PlayerData::Events().hardCurrencyAmountUpdated.Clear();
        PlayerData::Events().softIncome.Clear();
        PlayerData::Events().softOutcome.Clear();
        PlayerData::Events().hardIncome.Clear();
        PlayerData::Events().hardOutcome.Clear();
        PlayerData::Events().currencyAmount.Clear();
        LumenoConfig::SetCurrent(nullptr);
        Store().OpenInMemory();
    }

    static eng::SettingsStore& Store() { return eng::SettingsStore::Main(); }

    // Follows the order of a game start: load what is stored, then write the defaults that are
    // missing. Reports raised by loading are dropped, so a test sees only the events of its own
    // calls.
    std::unique_ptr<PlayerData> Load()
    {
        auto data = std::make_unique<PlayerData>();
        data->LoadPlayerData();
        data->SaveInitialData();
        reports.clear();
        return data;
    }

    // Reopens the store file as a new process would after a crash: what was
    // not flushed is gone.
    void Crash()
    {
        // Each change must have been flushed by the call that made it. Without this check, a lost
        // value would only show up later as a wrong number.
        ASSERT_FALSE(Store().HasUnflushedChanges());
        ASSERT_TRUE(Store().Open(m_dir / "settings.db"));
    }

    std::vector<std::string> reports;

private:
    pbtest::TempDir m_dir;
    std::vector<std::uint64_t> m_subscriptions;
};

TEST_F(PlayerDataTest, FirstStartSeedsTheConfiguredDefaults)
{
    auto data = Load();
    EXPECT_EQ(data->SoftCurrency(), 1000.0);
    EXPECT_EQ(data->HardCurrency(), 0);
    EXPECT_EQ(data->UserLevel(), 0);
    // Levels start at 0, so -1 can stand for no bonus level played yet.
    EXPECT_EQ(data->GetLastPlayedBonusLevelUserLevel(), -1);
    EXPECT_EQ(data->GetLastLevelAttempts(), 0);
    EXPECT_FALSE(data->IsRateUsShown());
    // The soft balance is a double kept as text, so its raw form is checked as a string.
    EXPECT_EQ(Store().GetString("ProfileSoftCurrency"), "1000");
    EXPECT_TRUE(Store().HasKey("ProfileHardCurrency"));
    EXPECT_FALSE(Store().HasUnflushedChanges());

    // The new starting amount of 5 is set after the first load has already stored 1000. The second
    // load finds the key and keeps the stored balance.
    auto config = std::make_shared<LumenoConfig>();
    config->initialSoftCurrency = 5.0f;
    LumenoConfig::SetCurrent(config);
    EXPECT_EQ(Load()->SoftCurrency(), 1000.0) << "a seeded balance is never replaced";
}

TEST_F(PlayerDataTest, EveryChangeSurvivesACrash)
{
    {
        auto data = Load();
        // Starting from the default 1000, this gives 1250.5, a fraction that the stored text must
        // keep.
        data->AddSoftCurrency(250.5, SoftIncomeType::INCOME_LEVEL_COMPLETE);
        data->AddHardCurrency(12, "gems_pack");
        data->SetUserLevel(6);
        data->IncreaseLastLevelAttempts();
        data->IncreaseLastLevelAttempts();
        data->IncreaseLastChallengeLevelAttempts();
        // Records the user level of the moment, so it has to follow SetUserLevel(6) for the 6
        // expected below.
        data->OnBonusLevelStart();
        data->AddGameplayTime(42.5f);
        data->OnRateUsShown();
        Crash();
    }
    // The first object is gone with its scope, so these values can only come from the file.
    auto data = Load();
    EXPECT_EQ(data->SoftCurrency(), 1250.5);
    EXPECT_EQ(Store().GetString("ProfileSoftCurrency"), "1250.5");
    EXPECT_EQ(data->HardCurrency(), 12);
    EXPECT_EQ(data->UserLevel(), 6);
    EXPECT_EQ(data->GetLastLevelAttempts(), 2);
    EXPECT_EQ(data->GetLastChallengeLevelAttempts(), 1);
    EXPECT_EQ(data->GetLastPlayedBonusLevelUserLevel(), 6);
    EXPECT_FLOAT_EQ(data->GetTotalGameplayTime(), 42.5f);
    EXPECT_TRUE(data->IsRateUsShown());

    data->ResetLastLevelAttempts();
    data->ResetLastChallengeLevelAttempts();
    Crash();
    data = Load();
    EXPECT_EQ(data->GetLastLevelAttempts(), 0);
    EXPECT_EQ(data->GetLastChallengeLevelAttempts(), 0);
}

TEST_F(PlayerDataTest, PlayersPastTheRateLevelNeverSeeTheRateScreen)
{
    struct Case {
        int storedLevel;
        bool rateUsShown;
    };
    // A stored level of 4 is past the rate level, so loading marks the screen as shown. At 3 it is
    // due, and at 0 it is neither shown nor due.
    for (const Case c : {Case{4, true}, Case{3, false}, Case{0, false}}) {
        SCOPED_TRACE(c.storedLevel);
        Store().DeleteAll();
        Store().SetInt("UserLevel", c.storedLevel);
        auto data = Load();
        EXPECT_EQ(data->IsRateUsShown(), c.rateUsShown);
        EXPECT_EQ(Game::Config::ConfigUtils::IsTimeToShowRateUs(*data), c.storedLevel == 3);
    }
    auto data = Load();
    data->OnRateUsShown();
    EXPECT_FALSE(Game::Config::ConfigUtils::IsTimeToShowRateUs(*data));
}

TEST_F(PlayerDataTest, CurrencyChangesClampAtZeroAndReport)
{
    auto data = Load();
    // Leaves 150 of the 1000. Taking 200 next would give -50, so the balance stops at 0 and the
    // log gets a message.
    data->RemoveSoftCurrency(850.0, SoftPurchaseType::BALL, "skin_7");
    eng::LogCapture log;
    // With no id passed, the type name takes its place, which gives "PIN PIN" in the report.
    data->RemoveSoftCurrency(200.0, SoftPurchaseType::PIN);
    EXPECT_EQ(data->SoftCurrency(), 0.0);
    EXPECT_TRUE(log.Contains("Soft currency is negative!"));
    // Debug income changes the balance and raises the plain update, but no softIncome event
    // follows. That is why two "soft" lines stand together in the expected list.
    data->AddSoftCurrency(30.0, SoftIncomeType::INCOME_DEBUG);
    data->AddSoftCurrency(5.0, SoftIncomeType::GIFT_BOX);
    data->AddHardCurrency(50, "Migration0");
    // Only 50 are there, so the balance ends at 0, yet the report names the 80 asked for, not the
    // 50 taken. The soft removal of 200 is reported in the same way.
    data->RemoveHardCurrency(80, HardPurchaseType::LUCKY_BOX);
    EXPECT_EQ(data->HardCurrency(), 0);
    EXPECT_TRUE(log.Contains("Hard currency is negative!"));
    // The update of the amount comes before the income or outcome event that explains it, so
    // listeners of the second already find the new balance.
    const std::vector<std::string> expected = {"soft",
                                               "softOutcome 850 BALL skin_7",
                                               "soft",
                                               "softOutcome 200 PIN PIN",
                                               "soft",
                                               "soft",
                                               "softIncome 5 GIFT_BOX",
                                               "hard",
                                               "hardIncome 50 Migration0",
                                               "hard",
                                               "hardOutcome 80 LUCKY_BOX LUCKY_BOX"};
    EXPECT_EQ(reports, expected);
    EXPECT_FALSE(Store().HasUnflushedChanges());
}

TEST_F(PlayerDataTest, OnlyARisingLevelIsReported)
{
    auto data = Load();
    // Going from 0 to 7 raises one report. Setting 7 again raises none, and dropping to 3 is
    // stored and flushed without one.
    data->SetUserLevel(7);
    data->SetUserLevel(7);
    data->SetUserLevel(3);
    EXPECT_EQ(reports, std::vector<std::string>{"currency levelup 1000/0"});
    EXPECT_EQ(Store().GetInt("UserLevel"), 3);
    EXPECT_FALSE(Store().HasUnflushedChanges());
}

TEST_F(PlayerDataTest, GameplayTimeStepsAreClamped)
{
    auto data = Load();
    // One step counts for at most 300, so 1000 adds 300. The negative step and the NaN add
    // nothing; a NaN let into the sum would turn the total into NaN for good.
    data->AddGameplayTime(1000.0f);
    EXPECT_FLOAT_EQ(data->GetTotalGameplayTime(), 300.0f);
    data->AddGameplayTime(-5.0f);
    data->AddGameplayTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(data->GetTotalGameplayTime(), 300.0f);
    EXPECT_FALSE(Store().HasUnflushedChanges());
}

TEST_F(PlayerDataTest, StoredBalanceTextIsReadInvariantly)
{
    struct Case {
        const char* text;
        double balance;
    };
    // The comma is a group separator whatever the device's locale, so "1,5" is 15 and not one and
    // a half. Text that is no number reads as 0; since the key exists, the default of 1000 is not
    // used.
    for (const Case c : {Case{"1234.5", 1234.5}, Case{"1,5", 15.0}, Case{" 2E+3 ", 2000.0}, Case{"abc", 0.0},
                         Case{"", 0.0}, Case{"NaN", 0.0}}) {
        SCOPED_TRACE(c.text);
        Store().SetString("ProfileSoftCurrency", c.text);
        EXPECT_EQ(Load()->SoftCurrency(), c.balance);
    }
}

TEST_F(PlayerDataTest, LevelNamesComeFromTheConfiguredList)
{
    auto config = std::make_shared<LumenoConfig>();
    config->levels.Overlay(nlohmann::json{{"levels", {"Level_1_2", "Level_54"}}});
    LumenoConfig::SetCurrent(config);
    auto data = Load();
    // Level numbers count from 0, so 1 names the second entry. With two levels, 2 and -1 are out
    // of range and are answered without an error.
    EXPECT_EQ(data->TryGetNameForLevelNumber(1), "Level_54");
    EXPECT_EQ(data->TryGetNameForLevelNumber(2), "");
    EXPECT_EQ(data->TryGetNameForLevelNumber(-1), "");
    EXPECT_EQ(data->GetLevelsData().GetLevelsCount(), 2);
}

}  // namespace
