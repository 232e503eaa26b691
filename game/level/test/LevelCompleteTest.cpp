#include "game/level/LevelCompleteController.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Game::LevelComplete::LevelCompleteController;
using Game::LevelModule::Data::LevelType;

namespace {

// A scripted level: balls in play, whether they still roll, and a record of
// what the referee said when (game time, 60 frames a second).
class ScriptedLevel {
public:
    // With a pot: a bonus level's coin pot (queueOut, extraGiven say its state).
    ScriptedLevel(int balls, LevelType type = LevelType::Normal, int overrideCount = 0, bool newFlow = true,
                  bool pot = false)
        : active(balls)
    {
        LevelCompleteController::Setup setup;
        setup.levelType = type;
        setup.totalBallsOnLevelStart = balls;
        setup.maxBallCountOverride = overrideCount;
        setup.newFlow = newFlow;
        setup.balls.activeBallCount = [this] { return active; };
        setup.balls.activeBallsSettled = [this] { return !rolling; };
        setup.balls.freezeActiveBalls = [this] { frozen = true; };
        auto note = [this](const char* what) { return [this, what] { events.push_back(Stamp(what)); }; };
        referee.firstBallCollected.Subscribe(note("first"));
        referee.levelComplete.Subscribe(note("complete"));
        referee.levelFailed.Subscribe(note("failed"));
        referee.notEnoughBalls.Subscribe(note("notEnough"));
        referee.closeUp.Subscribe(note("closeUp"));
        referee.completeAnimationOver.Subscribe(note("animationOver"));
        referee.confetti.Subscribe(note("confetti"));
        if (pot) {
            setup.bonusPot.present = [] { return true; };
            setup.bonusPot.allBallsDetached = [this] { return queueOut; };
            setup.bonusPot.oneMoreCoinSpawned = [this] { return extraGiven; };
        }
        referee.offerOneMoreCoin.Subscribe(note("offer"));
        referee.CreateLevelCompleteListener(setup);
    }

    std::string Stamp(const char* what) const
    {
        const int tenths = static_cast<int>(time * 10.0f + 0.5f);
        return std::string(what) + "@" + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    }
    void Run(float seconds)
    {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            time += 1.0f / 60.0f;
            referee.Update(1.0f / 60.0f);
        }
    }
    void Count(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            --active;
            referee.BallCounted();
        }
    }
    void Die(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            --active;
            referee.BallDeactivated();
        }
    }

    LevelCompleteController referee;
    int active;
    bool rolling = false;
    bool frozen = false;
    bool queueOut = false;
    bool extraGiven = false;
    float time = 0.0f;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

class LevelCompleteTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetStderrEnabled(false); }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }
};

}  // namespace

TEST_F(LevelCompleteTest, CompleteWithThreeStars)
{
    ScriptedLevel level(10);
    EXPECT_EQ(level.referee.GetBallsCountToFinish(), 7);
    for (int i = 0; i < 9; ++i) {
        level.Count();
        level.Run(0.5f);  // each ball restarts the 1 s completion wait once the target is met
    }
    EXPECT_FALSE(level.referee.Completed());
    level.Count();  // the last ball: none left in play, complete at once
    level.Run(3.0f);
    EXPECT_EQ(level.referee.StarsAmount(), 3);
    EXPECT_TRUE(level.frozen);
    EXPECT_EQ(level.events, (Events{"first@0.0", "closeUp@4.8", "complete@4.8", "animationOver@6.3"}));
}

TEST_F(LevelCompleteTest, TargetMetWithBallsStillRollingCompletesOneSecondAfterTheLastBall)
{
    ScriptedLevel level(40, LevelType::Normal, 30);
    EXPECT_EQ(level.referee.GetBallsCountToFinish(), 21);
    level.Count(24);  // 80% of the 30 the override names: two stars
    level.rolling = true;
    level.Run(0.9f);
    level.Count();  // restarts the wait
    level.Run(0.9f);
    EXPECT_FALSE(level.referee.Completed());
    level.Run(0.2f);
    EXPECT_TRUE(level.referee.Completed());
    EXPECT_EQ(level.referee.StarsAmount(), 2);
    // The balls never settle: frozen at the cap, 2.3 s after completion (0.1 s ago).
    level.Run(2.1f);
    EXPECT_FALSE(level.frozen);
    level.Run(0.2f);
    EXPECT_TRUE(level.frozen);
}

TEST_F(LevelCompleteTest, NotEnoughBallsTwoAndAHalfSecondsAfterTheLastCountedBall)
{
    ScriptedLevel level(40);
    EXPECT_EQ(level.referee.GetBallsCountToFinish(), 28);
    level.Count(10);
    level.Run(2.4f);
    EXPECT_TRUE(level.events == Events{"first@0.0"});
    level.Run(0.2f);
    EXPECT_EQ(level.events, (Events{"first@0.0", "notEnough@2.5"}));
    // A ball arriving afterwards is removed, not counted; nothing is sent again.
    level.Count();
    level.Run(3.0f);
    EXPECT_EQ(level.referee.CompleteCounter(), 10);
    EXPECT_EQ(level.events.size(), 2U);

    // A riddle level waits for no timer, but says so at once when no ball is left.
    ScriptedLevel riddle(40, LevelType::Riddle);
    EXPECT_EQ(riddle.referee.GetBallsCountToFinish(), 38);
    riddle.Count(10);
    riddle.Run(5.0f);
    EXPECT_EQ(riddle.events, (Events{"first@0.0"}));
    riddle.Die(29);
    riddle.Count();
    EXPECT_EQ(riddle.events, (Events{"first@0.0", "notEnough@5.0"}));
}

TEST_F(LevelCompleteTest, FailedOnceWhenEveryBallDiesBeforeAnyReachesThePot)
{
    ScriptedLevel level(3);
    level.Die(2);
    EXPECT_TRUE(level.events.empty());
    level.Die();
    level.Run(0.5f);
    level.Die();  // another death under the same conditions: not sent again
    EXPECT_EQ(level.events, (Events{"failed@0.0"}));
    EXPECT_TRUE(level.referee.IsFailed());

    // In a bonus level deaths never fail, and the level completes like any other.
    ScriptedLevel bonus(4, LevelType::Bonus);
    bonus.Die(2);
    bonus.Count(2);
    bonus.Run(2.0f);
    EXPECT_TRUE(bonus.referee.Completed());
    EXPECT_EQ(bonus.events, (Events{"first@0.0", "closeUp@0.3", "complete@0.3", "animationOver@1.8"}));
}

TEST_F(LevelCompleteTest, TargetsStarsAndTheCounterStayDefinedForOddInput)
{
    const std::vector<float> defaults = {0.7f, 0.8f, 0.9f};
    EXPECT_EQ(LevelCompleteController::ParseStarsPercent(""), defaults);
    EXPECT_EQ(LevelCompleteController::ParseStarsPercent("abc"), defaults);
    EXPECT_EQ(LevelCompleteController::ParseStarsPercent("0.5,7"), defaults);
    EXPECT_EQ(LevelCompleteController::EvalStarsAmountForLevel(0.8f, {0.5f, 0.75f, 1.0f}), 2);
    EXPECT_EQ(LevelCompleteController::EvalStarsAmountForLevel(0.4f, {0.5f, 0.75f, 1.0f}), 0);
    // A target of 0 (one ball): the counter shows 100, not an undefined number.
    EXPECT_EQ(LevelCompleteController::CounterValue(std::numeric_limits<float>::infinity()), 100);
    EXPECT_EQ(LevelCompleteController::CounterValue(0.455f), 45);
    ScriptedLevel single(1);
    EXPECT_EQ(single.referee.GetBallsCountToFinish(), 0);
    single.Count();
    EXPECT_TRUE(single.referee.Completed());

    // Forced completion sends the first ball once and completes once.
    ScriptedLevel forced(5);
    forced.referee.ForceLevelCompleted();
    forced.referee.ForceLevelCompleted();
    forced.Run(2.0f);
    EXPECT_EQ(forced.events, (Events{"first@0.0", "closeUp@0.3", "complete@0.3", "animationOver@1.8"}));
}

TEST_F(LevelCompleteTest, OldFlowRainsConfettiAndOpensTheScreenAfterThePresentation)
{
    // Old flow: confetti 1.5 s after the level-complete event, the screen
    // 2.3 s later (3.8 s in all); the new flow shows no confetti.
    ScriptedLevel old(2, LevelType::Normal, 0, false);
    old.Count(2);
    old.Run(5.0f);
    EXPECT_EQ(old.events, (Events{"first@0.0", "complete@0.0", "closeUp@0.5", "confetti@1.5", "animationOver@3.8"}));

    ScriptedLevel fresh(2);
    fresh.Count(2);
    fresh.Run(5.0f);
    EXPECT_EQ(std::count(fresh.events.begin(), fresh.events.end(), std::string("confetti@1.5")), 0);
}

TEST_F(LevelCompleteTest, ABonusPotsLevelEndsOnlyOnceItsQueueIsOutAndNoBallIsInPlay)
{
    // Ten coin balls in the pot, released one at a time; each counts.
    ScriptedLevel level(0, LevelType::Bonus, 10, true, true);
    level.active = 2;
    level.Count();  // the queue still holds balls: no completion, no not-enough wait
    level.Count();
    level.Run(5.0f);
    EXPECT_EQ(level.events, (Events{"first@0.0"}));

    // The last ball of the queue is out and two are in play: only the last of them ends it.
    level.queueOut = true;
    level.active = 2;
    level.Count();
    level.Run(3.0f);
    EXPECT_EQ(level.events, (Events{"first@0.0"}));
    level.Count();
    EXPECT_EQ(level.events, (Events{"first@0.0", "offer@8.0"}));  // the extra coin is offered, no completion
    level.Run(5.0f);
    EXPECT_FALSE(level.referee.Completed());

    // The extra coin misses the pot (it dies): with the coin given the level completes all the same.
    level.extraGiven = true;
    level.active = 1;
    level.Die();
    level.Run(2.5f);
    EXPECT_TRUE(level.referee.Completed());
    EXPECT_EQ(std::count(level.events.begin(), level.events.end(), "offer@8.0"), 1);
    EXPECT_NE(std::find(level.events.begin(), level.events.end(), "complete@13.3"), level.events.end())
        << ::testing::PrintToString(level.events);
    EXPECT_EQ(std::count_if(level.events.begin(), level.events.end(),
                            [](const std::string& e) { return e.starts_with("notEnough") || e.starts_with("failed"); }),
              0);
}

TEST_F(LevelCompleteTest, ABonusLevelWithoutAPotCountsAsAnyOther)
{
    ScriptedLevel level(10, LevelType::Bonus);
    level.Count(10);
    EXPECT_TRUE(level.referee.Completed());  // the target met and none in play left: at once
    EXPECT_EQ(std::count(level.events.begin(), level.events.end(), "offer@0.0"), 0);
}
