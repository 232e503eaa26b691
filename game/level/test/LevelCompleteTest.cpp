#include "game/level/LevelCompleteController.h"

#include "game/level/MapTools.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/bombs/Bombs.h"
#include "game/mechanisms/liquids/Liquids.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/physics/BoxCollider2D.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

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
    EXPECT_EQ(old.events,
              (Events{"first@0.0", "complete@0.0", "closeUp@0.5", "confetti@1.5", "animationOver@3.8"}));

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
    EXPECT_EQ(std::count_if(
                  level.events.begin(), level.events.end(),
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

namespace {

using Game::Map::MapTools;
using Game::Mechanisms::BallObject;
using Game::Mechanisms::ConverterFromBalls;
using Game::Mechanisms::ConverterFromLiquid;
using Game::Mechanisms::LayersController;
using Game::Mechanisms::WaterDropObject;

// A level of four balls over a balls-to-water converter and, below it, a
// water-to-balls converter: the referee counts the balls of the level's
// list, as the map module has it do.
class LiquidConvertersLevel : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        MapTools::ResetAll();
        LayersController::InstallLayerNames(world());

        eng::SceneObject& dropTemplate = world().CreateObject("DropTemplate");
        dropTemplate.SetActive(false);
        dropTemplate.AddComponent<eng::Rigidbody2D>();
        dropTemplate.AddComponent<eng::CircleCollider2D>().SetRadius(0.12f);
        dropTemplate.AddComponent<WaterDropObject>();
        eng::SceneObject& out = world().CreateObject("Out");
        out.transform().SetPosition({0.0f, -3.0f, 0.0f});
        toWater = &world().CreateObject("ToWater").AddComponent<ConverterFromBalls>();
        toWater->DropTemplate = &dropTemplate;
        toWater->Output = &out;

        ballTemplate = &Ball("BallTemplate", 40.0f);
        ballTemplate->gameObject().SetActive(false);
        toBalls = &world().CreateObject("ToBalls").AddComponent<ConverterFromLiquid>();
        toBalls->BallTemplate = ballTemplate;
        toBalls->Output = &out;

        for (int i = 0; i < 4; ++i) {
            BallObject& b = Ball("Ball" + std::to_string(i), static_cast<float>(i));
            MapTools::AddBall(&b);
            balls.push_back(&b);
        }
        LevelCompleteController::Setup setup;
        setup.totalBallsOnLevelStart = 4;  // a target of 2
        setup.balls.activeBallCount = [] {
            int n = 0;
            for (const auto& h : MapTools::GetBalls()) {
                n += h.Get() != nullptr && h->ballIsActive ? 1 : 0;
            }
            return n;
        };
        referee.notEnoughBalls.Subscribe([this] { ++notEnough; });
        referee.levelFailed.Subscribe([this] { ++failed; });
        referee.CreateLevelCompleteListener(setup);
    }
    void TearDown() override
    {
        world().Clear();
        MapTools::ResetAll();
        eng::Log::SetStderrEnabled(true);
    }
    eng::World& world() { return engine.world(); }

    BallObject& Ball(const std::string& name, float x)
    {
        eng::SceneObject& o = world().CreateObject(name);
        o.transform().SetPosition({x, 5.0f, 0.0f});
        o.SetLayer(LayersController::ActiveBallLayer);
        o.AddComponent<eng::Rigidbody2D>();
        o.AddComponent<eng::CircleCollider2D>().SetRadius(0.25f);
        auto& ball = o.AddComponent<BallObject>();
        ball.ballType = BallObject::BallState::ACTIVE;
        ball.ballIsActive = true;
        ball.alreadyActivated = true;
        return ball;
    }
    static eng::Collision2D ContactWith(eng::SceneObject& other)
    {
        eng::Collision2D c;
        c.otherCollider = other.GetComponent<eng::Collider2D>();
        c.otherRigidbody = other.GetComponent<eng::Rigidbody2D>();
        return c;
    }
    // The ball reaches the pot: out of play, then counted.
    void Counted(BallObject& ball)
    {
        MapTools::RemoveBall(ball);
        referee.BallCounted();
    }
    std::vector<WaterDropObject*> Drops() const
    {
        std::vector<WaterDropObject*> out;
        for (const auto& h : MapTools::GetWaterLavaDrop()) {
            if (auto* d = dynamic_cast<WaterDropObject*>(h.Get());
                d != nullptr && d->gameObject().activeSelf()) {
                out.push_back(d);
            }
        }
        return out;
    }
    void Run(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 50.0f + 0.5f); ++i) {
            referee.Update(0.02f);
        }
    }

    eng::Engine engine;
    ConverterFromBalls* toWater = nullptr;
    ConverterFromLiquid* toBalls = nullptr;
    BallObject* ballTemplate = nullptr;
    std::vector<BallObject*> balls;
    LevelCompleteController referee;
    int notEnough = 0;
    int failed = 0;
};

}  // namespace

TEST_F(LiquidConvertersLevel, BallsHeldAsWaterAreStillInPlay)
{
    for (int i = 1; i < 4; ++i) {
        toWater->OnCollisionEnter2D(ContactWith(balls[static_cast<std::size_t>(i)]->gameObject()));
    }
    ASSERT_EQ(Drops().size(), 3u);
    EXPECT_EQ(ConverterFromBalls::BallsHeldAsLiquid(), 3);
    // The one ball left in play reaches the pot while the others are water:
    // the level waits for them instead of failing at once.
    Counted(*balls[0]);
    EXPECT_EQ(notEnough, 0);
    Run(1.0f);
    // The water comes back as balls, one of them reaches the pot: complete.
    for (WaterDropObject* d : Drops()) {
        toBalls->OnCollisionEnter2D(ContactWith(d->gameObject()));
    }
    EXPECT_EQ(ConverterFromBalls::BallsHeldAsLiquid(), 0);
    ASSERT_EQ(MapTools::GetBalls().size(), 3u);
    Counted(*MapTools::GetBalls().front().Get());
    Run(1.1f);
    EXPECT_TRUE(referee.Completed());
    EXPECT_EQ(notEnough + failed, 0);
}

TEST_F(LiquidConvertersLevel, WaterNothingTurnsBackIntoBallsIsNotInPlay)
{
    // No water-to-balls converter switched on: the water never comes back.
    toBalls->gameObject().SetActive(false);
    for (int i = 1; i < 4; ++i) {
        toWater->OnCollisionEnter2D(ContactWith(balls[static_cast<std::size_t>(i)]->gameObject()));
    }
    EXPECT_EQ(ConverterFromBalls::BallsHeldAsLiquid(), 0);
    Counted(*balls[0]);
    EXPECT_EQ(notEnough, 1);
}
