/*
 * Drives WinStreakData through won and lost levels on a set clock and checks its return values,
 * the rewards paid and the keys it leaves in the settings store. A win runs in a fixed order: the
 * window opens, the chest may be claimed, then the level is counted. The fixture's level and
 * counting flag reach the object through callbacks, so a test can change them between wins. Moving
 * the clock past local midnight shows what a new day resets.
 */
#include "EventsTestSupport.h"

#include "game/events/WinStreakData.h"

#include "eng/store/SettingsStore.h"

namespace Game::Data::Testing {
namespace {

// Each chain pays a different amount, so a payment shows which chain it came from: 20 coins can
// only be the second.
WinStreakConfig ThreeChains()
{
    WinStreakConfig config;
    config.enabled = true;
    config.fromLevel = 5;
    config.chains = {{Coins(10)}, {Coins(20)}, {Coins(30)}};
    return config;
}

class WinStreakDataTest : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        SetUtc(2026, 10, 24, 20, 0, 120);  // 22:00 local
        streak = Make();
    }
    // The lambdas read the fixture's fields at call time, so later changes to userLevel or counts
    // need no new object. A second call stands in for a restart, as it shares only the store.
    std::unique_ptr<WinStreakData> Make()
    {
        return std::make_unique<WinStreakData>(
            ThreeChains(), [this] { return userLevel; }, [this] { return counts; });
    }
    void Win(int times)
    {
        for (int i = 0; i < times; ++i) {
            streak->OpenWindow();
            streak->LevelCompleted();
        }
    }
    // The fallback -99 tells a missing key from a stored 0.
    int Stored(const char* key) { return eng::SettingsStore::Main().GetInt(key, -99); }

    int userLevel = 10;
    bool counts = true;
    std::unique_ptr<WinStreakData> streak;
};

TEST_F(WinStreakDataTest, FifthWinPaysTheChainAndTheNextChainStartsAfterTheWinIsCounted)
{
    PaidRewards paid;
    Win(4);
    const auto window = streak->OpenWindow();
    EXPECT_EQ(window.chain, 0);
    // The window opens before the current win is counted, so the fifth win still shows 4.
    EXPECT_EQ(window.wins, 4);
    EXPECT_TRUE(streak->ClaimChest(paid.Applier()));
    EXPECT_FALSE(streak->ClaimChest(paid.Applier()));
    streak->LevelCompleted();
    EXPECT_EQ(Stored("WinstCh"), 1);
    EXPECT_EQ(Stored("WinstLvl"), 0);
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_EQ(paid.payments[0].rewards[0], Coins(10));
    EXPECT_EQ(paid.payments[0].source, "win_streak");
    EXPECT_EQ(paid.payments[0].income, Analytics::SoftIncomeType::WIN_STREAK);
}

TEST_F(WinStreakDataTest, AChestClaimedAfterLocalMidnightPaysTheEarnedChainAndLosesNothingOfTheNewDay)
{
    PaidRewards paid;
    Win(4);
    streak->OpenWindow();
    streak->ClaimChest(paid.Applier());
    streak->LevelCompleted();
    Win(4);  // chain 1 holds four wins
    // This call fixes the reward: the window opens on chain 1 before midnight, so the later claim
    // pays 20 coins although the day has changed.
    EXPECT_EQ(streak->OpenWindow().chain, 1);
    // 22:00 UTC is midnight at UTC+2.
    SetUtc(2026, 10, 24, 22, 0, 120);
    EXPECT_TRUE(streak->ClaimChest(paid.Applier()));
    ASSERT_EQ(paid.payments.size(), 2u);
    EXPECT_EQ(paid.payments[1].rewards[0], Coins(20));
    EXPECT_EQ(streak->CurrentChainIndex(), 0);
    EXPECT_EQ(streak->LevelsInChainCompleted(), 0);
    // The level finished after midnight counts as the first win of the new day.
    streak->LevelCompleted();
    EXPECT_EQ(streak->LevelsInChainCompleted(), 1);
}

TEST_F(WinStreakDataTest, LossesAndTheirRescue)
{
    struct Case {
        const char* name;
        int wins;
        bool newDayFirst;
        bool lost;
    };
    const Case cases[] = {
        {"two wins", 2, false, true},
        {"no wins", 0, false, false},
        {"three wins yesterday", 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh store, the two wins saved back by the first case would carry into the
        // next one.
        eng::SettingsStore::Main().Close();
        eng::SettingsStore::Main().OpenInMemory();
        SetUtc(2026, 10, 24, 12, 0, 120);
        streak = Make();
        Win(c.wins);
        if (c.newDayFirst) {
            SetUtc(2026, 10, 25, 12, 0, 120);
        }
        EXPECT_EQ(streak->LevelFailed(), c.lost);
        if (c.lost) {
            EXPECT_EQ(Stored("WinstLvl"), -99);  // the loss is stored at once
        } else {
            EXPECT_EQ(streak->LevelsInChainCompleted(), 0);
        }
        if (c.lost) {
            EXPECT_TRUE(streak->ShouldShowLooseStreakPanel());
            EXPECT_EQ(streak->LostProgressLevelsInChain(), c.wins);
            // A restart before the choice keeps the loss.
            EXPECT_EQ(Make()->LevelsInChainCompleted(), 0);
            // Saving restores the lost wins to the store, here 2, and ends the offer.
            streak->SaveProgress();
            EXPECT_EQ(Stored("WinstLvl"), c.wins);
            EXPECT_FALSE(streak->ShouldShowLooseStreakPanel());
        }
    }
}

TEST_F(WinStreakDataTest, OnlyCountedLevelsAboveTheStartLevelTakePartUntilTheChainsRunOut)
{
    PaidRewards paid;
    counts = false;  // a bonus, challenge, riddle or skipped level
    Win(2);
    EXPECT_FALSE(streak->ShouldShowWinStreakWindow());
    EXPECT_EQ(streak->LevelsInChainCompleted(), 0);
    counts = true;
    // One below fromLevel, so these wins are ignored; level 5 itself counts.
    userLevel = 4;
    Win(2);
    EXPECT_EQ(streak->LevelsInChainCompleted(), 0);
    userLevel = 5;
    for (int chain = 0; chain < 3; ++chain) {
        Win(4);
        streak->OpenWindow();
        EXPECT_TRUE(streak->ClaimChest(paid.Applier()));
        streak->LevelCompleted();
    }
    EXPECT_FALSE(streak->ShouldShowWinStreakWindow());
    Win(3);
    // With the three chains claimed, the count reads -1 rather than 0, and a failure has nothing
    // to lose.
    EXPECT_EQ(streak->LevelsInChainCompleted(), -1);
    EXPECT_FALSE(streak->LevelFailed());
    // The next local day starts again from the first chain.
    SetUtc(2026, 10, 25, 20, 0, 120);
    EXPECT_TRUE(streak->ShouldShowWinStreakWindow());
    EXPECT_EQ(streak->CurrentChainIndex(), 0);
    EXPECT_EQ(streak->LevelsInChainCompleted(), 0);
}

TEST_F(WinStreakDataTest, OffWithoutConfiguration)
{
    // Level 50 and a true counting flag leave the missing configuration as the only reason to stay
    // off.
    WinStreakData off(
        std::nullopt, [] { return 50; }, [] { return true; });
    off.LevelCompleted();
    EXPECT_FALSE(off.ShouldShowWinStreakWindow());
    EXPECT_FALSE(off.LevelFailed());
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("WinstLvl", -99), -99);
}

}  // namespace
}  // namespace Game::Data::Testing
