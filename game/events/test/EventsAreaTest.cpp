/*
 * Checks how the event records are wired into the game and whether the shipped settings can feed
 * them. Registering the area with an applier and then initialising a DataModule yields the
 * records, which the level flow reaches through FeatureRecords and which pay through that applier.
 * The default applier is tried separately against a real profile. The last test reads the packaged
 * configuration file section by section and fails on anything logged. Area registration must come
 * before ModuleInit, and SetDataModule before anything that looks the data up globally.
 */
#include "EventsTestSupport.h"

#include "game/events/ChestKeysData.h"
#include "game/events/DailyChallengeData.h"
#include "game/events/EventsArea.h"
#include "game/events/LeaderboardData.h"
#include "game/events/WinStreakData.h"

#include "game/core/DataModule.h"
#include "game/core/FeatureRecords.h"
#include "game/core/GameAreas.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/RewardedLayoutsQueue.h"

#include "eng/app/AppPaths.h"
#include "eng/core/Log.h"

#include <fstream>
#include <sstream>

namespace Game::Data::Testing {
namespace {

class EventsAreaTest : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        // The last argument puts local time 60 minutes ahead, so 23:00 UTC on 30 April is midnight
        // on 1 May for the player.
        SetUtc(2026, 4, 30, 23, 0, 60);
    }
    void TearDown() override
    {
        // The data module is a local of each test and is already gone here, so the global pointer
        // to it is cleared before anything else.
        Core::Modules::SetDataModule(nullptr);
        Core::Startup::GameAreas::ResetDefault();
        MainMenu::GameplayScreenMakers::Current() = {};
        GameProcess::RewardedLayoutsQueue::CurrentTests() = {};
        EventsTest::TearDown();
    }
};

TEST_F(EventsAreaTest, TheDataModuleMakesTheEventRecordsAndTheLevelFlowReachesThem)
{
    PaidRewards paid;
    EventsArea::Register(Core::Startup::GameAreas::Current(), paid.Applier());
    DataModule data;
    data.ModuleInit();
    Core::Modules::SetDataModule(&data);
    ASSERT_NE(data.GetAs<ChestKeysData>(DataModule::Record::ChestKeysData), nullptr);
    ASSERT_NE(data.GetAs<LeaderboardData>(DataModule::Record::LeaderData), nullptr);
    auto* challenge = data.GetAs<DailyChallengeData>(DataModule::Record::DailyChallengeData);
    ASSERT_NE(challenge, nullptr);
    // The cast gives the address of the interface part of the record, which is what the reference
    // refers to; both sides must be the same object, not two equal ones.
    EXPECT_EQ(&FeatureRecords::WinStreakData(),
              static_cast<IWinStreakRecord*>(data.GetAs<WinStreakData>(DataModule::Record::WinStreakData)));

    // Local time is already 1 May: the won day belongs to May.
    FeatureRecords::DailyChallengeData().ChallengeDayCompleted(5, 1, true);
    EXPECT_TRUE(challenge->IsDayCompleted(true, 1));
    EXPECT_EQ(challenge->TakeJustCompleted().day, 1);

    // Shows that the record pays through the applier handed to Register: the payment arrives in
    // paid.
    challenge->pay({Coins(5)}, "test", Analytics::SoftIncomeType::INCOME_DEBUG);
    EXPECT_EQ(paid.payments.size(), 1u);
}

TEST_F(EventsAreaTest, TheDefaultApplierPaysCurrenciesIntoTheProfile)
{
    DataModule data;
    data.ModuleInit();
    Core::Modules::SetDataModule(&data);
    PlayerData& profile = data.PlayerData();
    const double soft = profile.SoftCurrency();
    const int hard = profile.HardCurrency();
    // Only the first two rewards may change a balance: 25 coins and 3 hard. The unreadable amount
    // and the negative one are ignored, and the ball touches neither currency. Had -50 been
    // applied, soft would end 25 lower instead of 25 higher.
    EventsArea::DefaultApplier()({Coins(25),
                                  {Offers::OfferRewardType::Hard, "3"},
                                  {Offers::OfferRewardType::Coins, "lots"},
                                  {Offers::OfferRewardType::Coins, "-50"},
                                  {Offers::OfferRewardType::Ball, "4"}},
                                 "test", Analytics::SoftIncomeType::INCOME_DEBUG);
    EXPECT_EQ(profile.SoftCurrency(), soft + 25);
    EXPECT_EQ(profile.HardCurrency(), hard + 3);
}

// The packaged configuration gives every event a usable record, read
// without a complaint, so the game runs the same offline.
TEST(EventsPackagedConfigurationTest, EverySectionReadsCleanly)
{
    const auto assets =
        eng::AppPaths::ResolveAssetsFolder(eng::AppPaths::SystemEnv, eng::AppPaths::ExecutableFolder());
    std::ifstream file(assets / "config" / "game_config.json");
    std::stringstream text;
    text << file.rdbuf();
    Config::LumenoConfig config;
    ASSERT_TRUE(config.OverlayFromConfigurationText(text.str()));
    // Capturing starts after the overlay, so only messages from the section readers below are
    // collected.
    eng::LogCapture log;
    const auto challenge = DailyChallengeConfig::From(config);
    const auto bonus = DailyBonusConfig::From(config);
    const auto streak = WinStreakConfig::From(config);
    const auto board = LeaderboardConfigData::From(config);
    const auto room = ChestRoomRewardsConfig::From(config);
    const auto lucky = LuckyBoxConfig::From(config);
    // Reported before the assertions, which stop the test at the first failure and would otherwise
    // hide these messages.
    for (const auto& entry : log.Entries()) {
        ADD_FAILURE() << entry.message;
    }
    // Must be fatal, because months[0] is read two lines below; the has_value checks guard the
    // optionals in the same way.
    ASSERT_EQ(challenge.months.size(), 1u);
    EXPECT_TRUE(challenge.autoGenerateMissingMonths);
    EXPECT_EQ(challenge.months[0].chests.size(), 3u);
    ASSERT_TRUE(bonus.has_value());
    EXPECT_EQ(bonus->weeks.size(), 2u);
    ASSERT_TRUE(streak.has_value());
    EXPECT_EQ(streak->chains.size(), 3u);
    EXPECT_EQ(board.firstPlaceChests.size(), 2u);
    EXPECT_EQ(board.secondPlaceChests.size(), 2u);
    EXPECT_EQ(board.thirdPlaceChests.size(), 2u);
    // Compares the whole prize list with the built-in one, while the lucky box is compared by
    // number of gifts only.
    EXPECT_EQ(room.softCurrencyFirstPrizes, ChestRoomRewardsConfig{}.softCurrencyFirstPrizes);
    EXPECT_EQ(lucky.gifts.size(), LuckyBoxConfig::BuiltInGifts().size());
}

}  // namespace
}  // namespace Game::Data::Testing
