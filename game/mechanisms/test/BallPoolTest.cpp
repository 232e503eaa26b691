/*
 * Tests the ball pool: how many balls it makes in advance, what it hands out, which returned balls
 * it keeps and which it destroys. Each case builds a pool of chosen sizes through the fixture, and
 * the recycling cases then pass balls through it and compare its counts. Objects that should be
 * destroyed are watched through handles and checked one frame later, since a plain pointer could
 * not show that they are gone.
 */
#include "MechanismTestRig.h"

#include "AllocationCounter.h"
#include "game/mechanisms/BallFabricModule.h"
#include "game/mechanisms/BallsController.h"
#include "game/mechanisms/BigBall.h"

#include <gtest/gtest.h>

namespace {

using Game::Mechanisms::BallFabricModule;

class BallPoolTest : public pbtest::MechanismTestRig {
protected:
    // The order matters: the configuration must be in place before the host is switched on,
    // because the pool takes its sizes and makes its first balls as it wakes.
    BallFabricModule& MakePool(std::int32_t preInstance, std::int32_t capacity, bool pooling = true)
    {
        Game::Config::LumenoConfig config;
        config.ballPooling = pooling;
        config.ballPoolingPreInstance = preInstance;
        config.ballPoolingMaxCapacity = capacity;
        UseConfig(config);
        prototype = &MakeBall("BallTemplate", 100.0f, 100.0f, BallObject::BallState::NON_ACTIVE);
        // Switched off and placed far away, so the template takes no part in the collisions of a
        // test.
        prototype->gameObject().SetActive(false);
        eng::SceneObject& host = world().CreateObject("BallFabric");
        host.SetActive(false);  // set the fields before it wakes, as a level file does
        auto& pool = host.AddComponent<BallFabricModule>();
        pool._ballTemplate = eng::Handle<BallObject>(prototype);
        host.SetActive(true);
        return pool;
    }
    BallObject* prototype = nullptr;
};

TEST_F(BallPoolTest, PreMakesTheConfiguredBallsAndClampsHostileSizes)
{
    BallFabricModule& pool = MakePool(75, 150);
    EXPECT_EQ(BallFabricModule::Instance(), &pool);
    // No frame has run since MakePool, so the balls must have been made during waking.
    EXPECT_EQ(pool.PooledCount(), 75u);
    EXPECT_EQ(pool.Capacity(), 150);

    struct Case {
        std::int32_t pre, cap, wantPre, wantCap;
    };
    // Both numbers are held between 0 and 500, and the first also to the capacity: 200 with room
    // for 100 gives 100, and negative values give 0.
    for (const Case c : {Case{75, 150, 75, 150}, Case{1000000, 1000000, 500, 500}, Case{200, 100, 100, 100},
                         Case{-5, -1, 0, 0}}) {
        const auto [pre, cap] = BallFabricModule::ClampSizes(c.pre, c.cap);
        EXPECT_EQ(pre, c.wantPre) << c.pre << "/" << c.cap;
        EXPECT_EQ(cap, c.wantCap) << c.pre << "/" << c.cap;
    }
}

TEST_F(BallPoolTest, ASecondPoolDestroysItselfAndTheFirstSurvivesSceneLoads)
{
    BallFabricModule& pool = MakePool(2, 150);
    eng::SceneObject& other = world().CreateObject("Another");
    other.AddComponent<BallFabricModule>();
    const eng::Handle<eng::SceneObject> otherHandle(&other);
    Frames(1);
    EXPECT_EQ(BallFabricModule::Instance(), &pool);
    EXPECT_FALSE(otherHandle.IsAlive());
    // Being in the persistent scene is what lets the pool outlast a scene load.
    EXPECT_EQ(pool.gameObject().scene(), &world().persistentScene());
}

TEST_F(BallPoolTest, TakesBackUpToCapacityAndNeverKeepsBigBalls)
{
    // One below capacity, so exactly one of the two balls fits and the other must be destroyed.
    BallFabricModule& pool = MakePool(149, 150);
    BallObject& one = MakeBall("One", 0, 0, BallObject::BallState::ACTIVE);
    BallObject& two = MakeBall("Two", 1, 0, BallObject::BallState::ACTIVE);
    one.DeactivateBall();
    EXPECT_EQ(pool.PooledCount(), 150u);
    EXPECT_EQ(one.gameObject().layer(), Layers::NonActiveBallLayer);
    two.DeactivateBall();
    EXPECT_EQ(pool.PooledCount(), 150u);
    const eng::Handle<BallObject> twoHandle(&two);
    Frames(1);
    EXPECT_FALSE(twoHandle.IsAlive());

    BallFabricModule& again = pool;
    // Takes one ball out to make room again; otherwise the big ball's removal could be put down to
    // a full pool.
    BallObject* taken = again.GetBall({0, 0, 0}, glm::quat(1, 0, 0, 0), nullptr);
    ASSERT_NE(taken, nullptr);
    BallObject& big = MakeBall("Big", 3, 0, BallObject::BallState::ACTIVE);
    big.ballKind = BallObject::BallKind::BigBall;
    big.DeactivateBall();  // 149 pooled: room, but big balls are never kept
    const eng::Handle<BallObject> bigHandle(&big);
    Frames(1);
    EXPECT_FALSE(bigHandle.IsAlive());
    EXPECT_EQ(pool.PooledCount(), 149u);
}

TEST_F(BallPoolTest, AnEmptyPoolStillHandsOutAnActiveBall)
{
    BallFabricModule& pool = MakePool(0, 150);
    eng::SceneObject& gate = world().CreateObject("Gate");
    BallObject* ball = pool.GetBall({2, 3, 0}, glm::quat(1, 0, 0, 0), &gate.transform());
    ASSERT_NE(ball, nullptr);
    // Nothing was made in advance, so this ball had to be copied from the template. The template
    // is switched off and grey, which is why the checks below look for a ball that is switched on
    // and fully active.
    EXPECT_EQ(pool.InstantiatedCount(), 1);
    EXPECT_TRUE(ball->gameObject().activeSelf());
    EXPECT_EQ(ball->ballType, BallObject::BallState::ACTIVE);
    EXPECT_TRUE(ball->ballIsActive);
    EXPECT_EQ(ball->gameObject().layer(), Layers::ActiveBallLayer);
    EXPECT_EQ(ball->transform().parent(), &gate.transform());
    EXPECT_FLOAT_EQ(ball->transform().position().x, 2.0f);
}

TEST_F(BallPoolTest, SteadyPlayRecyclesBallsWithoutMakingOrAllocatingAny)
{
    BallFabricModule& pool = MakePool(75, 150);
    eng::SceneObject& gate = world().CreateObject("Gate");
    // Warm up: one round trip of every pooled ball.
    auto roundTrip = [&](int balls) {
        for (int i = 0; i < balls; ++i) {
            BallObject* b =
                pool.GetBall({static_cast<float>(i), 0, 0}, glm::quat(1, 0, 0, 0), &gate.transform());
            b->DeactivateBall();
        }
    };
    // A physics step after each cycle, as play has, empties the 2D
    // broad phase's list of moved proxies (which grows while nothing steps).
    roundTrip(75);
    Frames(1);
    // Counted after the warm-up, so that containers growing to their working size do not show up
    // as a cost of steady play.
    const std::size_t objects = world().ObjectCount();
    const long before = pbtest::AllocationCount();
    for (int cycle = 0; cycle < 20; ++cycle) {
        roundTrip(40);
        Frames(1);
    }
    const long spent = pbtest::AllocationCount() - before;
    // The only allocation left is the engine's own when an object is
    // switched back on (its components queued for the next phase); the pool
    // and the balls add none.
    BallObject* probe = pool.GetBall({0, 0, 0}, glm::quat(1, 0, 0, 0), &gate.transform());
    // Going off and on again with the counter around the second step alone isolates the cost of
    // one switch-on.
    probe->gameObject().SetActive(false);
    const long beforeSwitch = pbtest::AllocationCount();
    probe->gameObject().SetActive(true);
    const long perSwitchOn = pbtest::AllocationCount() - beforeSwitch;
    probe->DeactivateBall();
    // 20 cycles of 40 balls make 800 switch-ons, so the total must be exactly 800 times the
    // probe's cost; a single extra allocation anywhere fails the test.
    EXPECT_EQ(spent, 20 * 40 * perSwitchOn);
    EXPECT_EQ(pool.InstantiatedCount(), 75);
    EXPECT_EQ(world().ObjectCount(), objects);
    EXPECT_EQ(pool.PooledCount(), 75u);
}

TEST_F(BallPoolTest, ABallRemovedTwiceIsPooledOnce)
{
    BallFabricModule& pool = MakePool(0, 150);
    BallObject& ball = MakeBall("Ball", 0, 0, BallObject::BallState::ACTIVE);
    Game::Map::MapTools::AddBall(eng::Handle<BallObject>(&ball));
    Game::Map::MapTools::RemoveBall(ball);
    // Pooling the ball again here would put it in the list twice, and two later callers would be
    // given the same ball.
    Game::Map::MapTools::RemoveBall(ball);
    EXPECT_EQ(pool.PooledCount(), 1u);
    EXPECT_NE(pool.GetBall({}, glm::quat(1, 0, 0, 0), nullptr), nullptr);
    EXPECT_EQ(pool.PooledCount(), 0u);
}

}  // namespace
