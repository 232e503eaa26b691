// The bubble plant's offer over the wall clock: its life, the pause after
// it, the level it starts from, and its end when the next plant comes another way.
#include "game/merge/RewardedPlantData.h"

#include "game/merge/PlantsFromGameplayData.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Clock.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Game::Merge;
using std::chrono::minutes;
using std::chrono::seconds;

namespace {

// The settings store and the clock are globals, so SetUp replaces both before a test. Time then
// moves by Advance alone, which lets the tests look one second before a limit and exactly on it.
class RewardedPlantDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        eng::Clock::SetCurrent(&clock);
    }
    // The clock is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { eng::Clock::SetCurrent(nullptr); }

    // 2026-10-25 00:59:30 UTC, half a minute before a summer-time switch in Europe.
    eng::ManualClock clock{eng::Clock::TimePoint(seconds(1792889970))};
    RewardedPlantData bubble;
};

TEST_F(RewardedPlantDataTest, ABubbleLastsItsMinutesAndTheNextWaitsOutTheTimeout)
{
    // Defaults: 15 minutes on offer, 10 minutes of pause, from level 15.
    EXPECT_FALSE(bubble.CanOfferRewardedPlant(13));
    // The argument counts from 0: 14 is the fifteenth level and the first one accepted here.
    ASSERT_TRUE(bubble.CanOfferRewardedPlant(14));
    bubble.SpawnRewardedPlant(6);
    EXPECT_EQ(bubble.PresentCell(), 6);
    EXPECT_DOUBLE_EQ(bubble.GetSecondsRemaining(), 900.0);
    // Now 899 of the 900 seconds are gone; the hour change passed on the way must not shorten the
    // life.
    clock.Advance(minutes(14) + seconds(59));
    EXPECT_EQ(bubble.PresentCell(), 6);
    EXPECT_FALSE(bubble.CanOfferRewardedPlant(20));
    clock.Advance(seconds(1));
    EXPECT_EQ(bubble.PresentCell(), -1);
    clock.Advance(minutes(9) + seconds(59));
    // The pause runs from the expiry: 24:59 after the spawn is still refused, 25:00 is accepted.
    EXPECT_FALSE(bubble.CanOfferRewardedPlant(20));
    clock.Advance(seconds(1));
    EXPECT_TRUE(bubble.CanOfferRewardedPlant(20));
}

TEST_F(RewardedPlantDataTest, AClaimedOrClearedBubbleStartsThePauseAtOnce)
{
    for (const bool claimed : {true, false}) {
        bubble.SpawnRewardedPlant(2);
        // Twelve minutes of life are left. The pause must count from the early end, so the next
        // offer is due 3 + 10 = 13 minutes after the spawn, not 25.
        clock.Advance(minutes(3));
        int cleared = 0;
        const auto subscription = bubble.OnRewardedPlantCleared().Subscribe([&cleared] { ++cleared; });
        if (claimed) {
            EXPECT_EQ(bubble.ClaimRewardedPlant(), 2);
        } else {
            bubble.ClearRewardedPlant();
        }
        // The handler refers to a local of this pass, so it must be gone before the next pass uses
        // the same bubble.
        bubble.OnRewardedPlantCleared().Unsubscribe(subscription);
        EXPECT_EQ(cleared, claimed ? 0 : 1);
        EXPECT_FALSE(bubble.IsRewardedPlantPresent());
        clock.Advance(minutes(9) + seconds(59));
        EXPECT_FALSE(bubble.CanOfferRewardedPlant(20)) << claimed;
        clock.Advance(seconds(1));
        EXPECT_TRUE(bubble.CanOfferRewardedPlant(20)) << claimed;
    }
}

TEST_F(RewardedPlantDataTest, ThePlantOfACompletedLevelEndsTheBubble)
{
    PlantsData plants;
    plants.LoadData();
    PlantsFromGameplayData levels(&plants, std::make_shared<ConfigGreenhouseRooms>(
                                               std::vector<GreenhouseRoom>{}, std::vector<GreenhouseRoom>{}));
    levels.SetRewardedPlant(&bubble);
    bubble.SpawnRewardedPlant(4);
    for (int i = 0; i < 4; ++i) {
        levels.LevelCompleted();
    }
    EXPECT_TRUE(bubble.IsRewardedPlantPresent());
    levels.LevelCompleted();
    EXPECT_FALSE(bubble.IsRewardedPlantPresent());
    bubble.SpawnRewardedPlant(4);
    // Giving the plants directly must end the bubble too, without a completed level.
    levels.GiveGameplayPlants(0);
    EXPECT_FALSE(bubble.IsRewardedPlantPresent());
}

}  // namespace
