// The free-coins cooldown: counted in the app, resynchronised from the
// stored claim time, and no coins for a press during it or a skipped ad.
#include "EconomyTestRig.h"

#include "game/economy/FreeCoins.h"

#include "eng/app/AppEvents.h"
#include "eng/app/Engine.h"
#include "eng/core/Clock.h"
#include "eng/core/Time.h"
#include "eng/scene/World.h"

#include <chrono>

namespace {

using Game::Greenhouse::Menu::FreeCoinsController;

class FreeCoinsTest : public pbtest::EconomyTestRig {
protected:
    FreeCoinsTest()
    {
        eng::Time::Reset();
        clock.Set(eng::FromUnixSeconds(1932624000));
        eng::Clock::SetCurrent(&clock);
        // The cooldown controller is carried by this object, so it has to exist before a test asks
        // for Shared.
        eng::World::Main().CreateObject("AppController");
    }
    ~FreeCoinsTest() override
    {
        // The world is cleared while the manual clock is still installed, since the clock is a
        // member and goes after this body.
        eng::World::Main().Clear();
        eng::Clock::SetCurrent(nullptr);
    }
    // Seconds in the app: the game clock and the wall clock move together.
    void Play(int secondsInApp)
    {
        // Ten frames of 0.1 s make one second, so Play(120) runs 1200 frames. The wall clock steps
        // before each frame, so a frame sees the time it belongs to.
        for (int i = 0; i < secondsInApp * 10; ++i) {
            clock.Advance(std::chrono::milliseconds(100));
            engine.RunFrames(1, 0.1);
        }
    }

    eng::ManualClock clock;
    eng::Engine engine;
};

TEST_F(FreeCoinsTest, TheFirstStartMayClaimAndAClaimStartsTheCooldown)
{
    FreeCoinsController* coins = FreeCoinsController::Shared();
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(FreeCoinsController::Shared(), coins) << "one controller for the process";
    EXPECT_LE(coins->GetLeftTime(), 0);
    EXPECT_DOUBLE_EQ(FreeCoinsController::EvalFreeCoinsIncomeAmount(), 1000);

    const double before = player().SoftCurrency();
    EXPECT_FALSE(coins->ClaimAfterAd(false)) << "a skipped ad gives nothing";
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), before);
    EXPECT_TRUE(coins->ClaimAfterAd(true));
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), before + 1000);
    using Soft = std::pair<double, Game::Analytics::SoftIncomeType>;
    EXPECT_EQ(softIncome, (std::vector<Soft>{{1000.0, Game::Analytics::SoftIncomeType::INCOME_FREE_COINS}}));
    EXPECT_NEAR(coins->GetLeftTime(), 300, 1);
    // The claim is saved as the wall clock's Unix seconds in text; this is what a resume counts
    // from.
    EXPECT_EQ(eng::SettingsStore::Main().GetString("FreeCoinsClicked"), "1932624000");

    Play(120);
    EXPECT_NEAR(coins->GetLeftTime(), 180, 1);
    EXPECT_FALSE(coins->ClaimAfterAd(true)) << "a press during the cooldown gives nothing";
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), before + 1000);

    // 120 and 181 seconds make 301, just past the 300 of the cooldown. This would fail if the
    // refused press at 120 had started the count again.
    Play(181);
    EXPECT_LE(coins->GetLeftTime(), 0);
    EXPECT_TRUE(coins->IsCooldownFinished());
}

TEST_F(FreeCoinsTest, TimeAwayFromTheAppCountsOnResumeAndAClockSetBackGivesNoTime)
{
    FreeCoinsController* coins = FreeCoinsController::Shared();
    ASSERT_TRUE(coins->ClaimAfterAd(true));
    Play(10);
    eng::AppEvents::NotifyPause(true);
    // No frame runs during these two minutes, so they can count only through the resume: 10 + 120
    // leaves 170 of 300.
    clock.Advance(std::chrono::minutes(2));
    eng::AppEvents::NotifyPause(false);
    EXPECT_NEAR(coins->GetLeftTime(), 300 - 130, 1);

    eng::AppEvents::NotifyFocus(false);
    // The clock now stands 3470 seconds before the claim. Taken as it is, that would leave 3770
    // seconds to wait, but the wait stays at the full 300.
    clock.Advance(-std::chrono::hours(1));
    eng::AppEvents::NotifyFocus(true);
    EXPECT_NEAR(coins->GetLeftTime(), 300, 1);

    eng::AppEvents::NotifyPause(true);
    // Forward by 4200 seconds from there is 730 after the claim, so the cooldown is over.
    clock.Advance(std::chrono::hours(1) + std::chrono::minutes(10));
    eng::AppEvents::NotifyPause(false);
    EXPECT_LE(coins->GetLeftTime(), 0);
}

}  // namespace
