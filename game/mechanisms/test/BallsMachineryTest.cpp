/*
 * Checks the machinery that acts on balls in play: the shaker for stuck balls, the splitting big
 * ball, the map frontiers and the shuffler. The shaker is stepped frame by frame, while the other
 * three get contacts built by hand and passed straight to their handlers, so the outcome hangs on
 * the given numbers and not on a simulated hit. Tests that run a table of cases clear the world
 * after each round and install the layer names again. Gravity belongs to the shared physics world,
 * so tests that switch it off put it back at the end.
 */
#include "MechanismTestRig.h"

#include "game/core/MapEvents.h"
#include "game/mechanisms/BallShuffler.h"
#include "game/mechanisms/BallsController.h"
#include "game/mechanisms/BallsShakeController.h"
#include "game/mechanisms/BigBall.h"
#include "game/mechanisms/LevelBorders.h"
#include "game/mechanisms/MapFrontierObject.h"

#include "eng/physics/Collision2D.h"

namespace {

using Game::Map::MapTools;
using Game::Mechanisms::BallObject;

class BallsMachineryTest : public pbtest::MechanismTestRig {
protected:
    // Makes a ball and enters it in the MapTools list, which is where the shaker finds its balls,
    // in the order they were added.
    BallObject& Listed(const std::string& name, float x, float y, BallObject::BallState state)
    {
        BallObject& b = MakeBall(name, x, y, state);
        MapTools::AddBall(eng::Handle<BallObject>(&b));
        return b;
    }
    // A contact as the physics layer reports it to `self` from `other`.
    static eng::Collision2D Contact(eng::SceneObject& self, eng::SceneObject& other,
                                    glm::vec2 relativeVelocity)
    {
        // Colliders and bodies are looked up on the two objects; the velocity is whatever the
        // caller claims, whether or not anything moves. Fields not set here keep their defaults.
        eng::Collision2D c;
        c.selfCollider = self.GetComponent<eng::Collider2D>();
        c.otherCollider = other.GetComponent<eng::Collider2D>();
        c.selfRigidbody = self.GetComponent<eng::Rigidbody2D>();
        c.otherRigidbody = other.GetComponent<eng::Rigidbody2D>();
        c.relativeVelocity = relativeVelocity;
        return c;
    }
};

TEST_F(BallsMachineryTest, OneBallIsShakenEveryTwoSecondsAndTenAreRemembered)
{
    std::vector<BallObject*> balls;
    // Two balls more than the memory of ten, so it can be seen both filling up and dropping its
    // oldest entry.
    for (int i = 0; i < 12; ++i) {
        BallObject& b = Listed("Ball" + std::to_string(i), 1.2f * static_cast<float>(i), 0,
                               BallObject::BallState::ACTIVE);
        b.BallRigidbody()->SetBodyType(eng::BodyType2D::Kinematic);  // lies still: "stuck"
        balls.push_back(&b);
    }
    Game::Mechanisms::BallsShakeController shaker;
    shaker.ControllerInit();
    // Moves the clock on first and then lets the shaker look at it. At 0.02 s a frame, 100 ticks
    // make the 2 s between shakes.
    auto tick = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.RunFrame(0.02);
            shaker.ControllerUpdate();
        }
    };
    tick(98);  // 1.96 s: nothing yet
    EXPECT_FALSE(shaker.IsShaking(*balls[0]));
    EXPECT_TRUE(shaker.ShakedBalls().empty());
    // Then one ball per 2 s of game time, in list order, each pulsing for
    // 0.1 s; the eleventh shake pushes the first ball out of the memory of
    // ten, so it is the next one shaken again.
    const std::vector<std::size_t> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0};
    // The last turn goes to ball 0 and not to ball 11: once ball 0 is forgotten it is again the
    // first ball in the list that is not remembered.
    for (std::size_t step = 0; step < order.size(); ++step) {
        const std::size_t k = order[step];
        int frames = 0;
        // After the first step about 88 ticks are left to wait, 100 less the 12 run at the end of
        // the previous step. The limit of 110 only keeps a shake that never comes from hanging the
        // test.
        while (!shaker.IsShaking(*balls[k]) && frames < 110) {
            tick(1);
            ++frames;
        }
        ASSERT_TRUE(shaker.IsShaking(*balls[k])) << step;
        // 2 s = 100 frames after the previous check (12 of them ran below).
        EXPECT_LE(frames + (step == 0 ? 98 : 12), 103) << step;
        EXPECT_GE(frames + (step == 0 ? 98 : 12), 99) << step;
        // 0.04 s later, still inside the 0.1 s pulse, the collider must be swollen; ten more ticks
        // make 0.24 s, and the radius must be back at exactly 0.5.
        tick(2);
        EXPECT_GT(balls[k]->gameObject().GetComponent<eng::CircleCollider2D>()->radius(), 0.5f);
        tick(10);
        EXPECT_FLOAT_EQ(balls[k]->gameObject().GetComponent<eng::CircleCollider2D>()->radius(), 0.5f);
        EXPECT_FALSE(shaker.IsShaking(*balls[k]));
    }
    // The memory holds the last ten, oldest first.
    ASSERT_EQ(shaker.ShakedBalls().size(), 10u);
    // Shaking ball 10 pushed out ball 0, and shaking ball 0 again pushed out ball 1, which leaves
    // 2 to 10 followed by 0.
    EXPECT_EQ(shaker.ShakedBalls().front().Get(), balls[2]);
    EXPECT_EQ(shaker.ShakedBalls().back().Get(), balls[0]);
}

TEST_F(BallsMachineryTest, TheStuckTestIsOnSignedSpeedsAndAnEmptyRoundForgets)
{
    BallObject& falling = Listed("Falling", 0, 0, BallObject::BallState::ACTIVE);
    BallObject& right = Listed("Right", 3, 0, BallObject::BallState::ACTIVE);
    // Without gravity the velocities set below last through the frames; otherwise the right-hand
    // ball would pick up a falling speed.
    eng::Physics2D::Main().SetGravity({0, 0});
    falling.BallRigidbody()->SetVelocity({-5.0f, -8.0f});  // fast, but both components below 0.1
    right.BallRigidbody()->SetVelocity({5.0f, 0.0f});
    Game::Mechanisms::BallsShakeController shaker;
    // No waiting time, so each ControllerUpdate looks for a ball at once.
    shaker.cooldown = 0.0f;
    shaker.ControllerInit();
    Frames(1);
    shaker.ControllerUpdate();
    EXPECT_TRUE(shaker.IsShaking(falling));
    // Long enough for the pulse to end. At the next update the falling ball is still remembered
    // and the other one is too fast, so no candidate is left.
    Frames(10);
    shaker.ControllerUpdate();  // nobody qualifies: the memory is emptied
    EXPECT_FALSE(shaker.IsShaking(right));
    EXPECT_TRUE(shaker.ShakedBalls().empty());
    eng::Physics2D::Main().SetGravity({0, -9.81f});
}

TEST_F(BallsMachineryTest, ABigBallSplitsAboveTheBreakForceInsideTheCutterDistanceOnly)
{
    struct Case {
        float distance, speed;
        bool splits;
    };
    // Both limits are strict. A speed of 8 does not split and 8.01 does; a cutter at 1.6 is too
    // far and one at 1.59 is near enough, however hard the hit.
    for (const Case c : {Case{1.0f, 8.0f, false}, Case{1.0f, 8.01f, true}, Case{1.6f, 20.0f, false},
                         Case{1.59f, 20.0f, true}}) {
        eng::SceneObject& cutter = world().CreateObject("Cutter");
        cutter.transform().SetPosition({c.distance, 0, 0});
        BallObject& big = MakeBall("Big", 0, 0, BallObject::BallState::ACTIVE);
        big.ballKind = BallObject::BallKind::BigBall;
        BallObject& inner = MakeBall("Inner", 0, 0, BallObject::BallState::NON_ACTIVE, &big.transform());
        inner.gameObject().SetActive(false);
        // Switched off while the component is added, so that it first becomes active with its
        // TargetCutter already set.
        big.gameObject().SetActive(false);
        auto& split = big.gameObject().AddComponent<Game::Mechanisms::BigBall>();
        split.TargetCutter = eng::Handle<eng::SceneObject>(&cutter);
        big.gameObject().SetActive(true);
        // Far from the big ball, because the contact is made up: only the speed passed with it
        // counts.
        BallObject& hitter = MakeBall("Hitter", 5, 5, BallObject::BallState::ACTIVE);
        split.OnCollisionEnter2D(Contact(big.gameObject(), hitter.gameObject(), {0, c.speed}));
        EXPECT_EQ(inner.gameObject().activeSelf(), c.splits) << c.distance << " " << c.speed;
        EXPECT_EQ(big.gameObject().activeSelf(), !c.splits);
        if (c.splits) {
            EXPECT_TRUE(inner.ballIsActive);
            EXPECT_EQ(inner.gameObject().layer(), Layers::ActiveBallLayer);
            // The inner ball must be detached, since the split switches its former parent off.
            EXPECT_EQ(inner.transform().parent(), nullptr);
        }
        world().Clear();
        Layers::InstallLayerNames(world());
    }
}

TEST_F(BallsMachineryTest, FrontiersRemoveActiveBallsAndDropsAndSideOnesObeyTheBorders)
{
    struct Case {
        bool bordersExist, bordersOn, onSide, removes;
    };
    // Only one combination spares the ball: a side frontier in a level whose borders exist but are
    // off. With no borders object, or for a frontier that is not at the side, the ball goes.
    for (const Case c : {Case{false, false, true, true}, Case{true, false, true, false},
                         Case{true, false, false, true}, Case{true, true, true, true}}) {
        if (c.bordersExist) {
            world().CreateObject("Borders").AddComponent<Game::Mechanisms::LevelBorders>().isOn = c.bordersOn;
        }
        eng::SceneObject& edge = MakeWall("Edge", {0, -20}, {40, 1}, Layers::DefaultLayer, true);
        auto& frontier = edge.AddComponent<Game::Mechanisms::MapFrontierObject>();
        frontier.onSide = c.onSide;
        BallObject& ball = Listed("Ball", 0, 0, BallObject::BallState::ACTIVE);
        // Gives the ball its effect slot, so that the later check can see whether it was given up.
        ball.EffectController()->Init();
        BallObject& grey = MakeBall("Grey", 0, 0, BallObject::BallState::NON_ACTIVE);
        int deaths = 0;
        const auto sub =
            Events::MapEvents::MapEvents::OnBallDeactivate().Subscribe([&](eng::SceneObject&) { ++deaths; });
        Frames(1);
        frontier.OnTriggerEnter2D(Contact(edge, ball.gameObject(), {}));
        frontier.OnTriggerEnter2D(Contact(edge, grey.gameObject(), {}));
        // The callback refers to deaths, which lives for one round only, so it must be removed
        // before the round ends.
        Events::MapEvents::MapEvents::OnBallDeactivate().Unsubscribe(sub);
        EXPECT_EQ(!ball.gameObject().activeSelf(), c.removes);
        EXPECT_EQ(deaths, c.removes ? 1 : 0);
        EXPECT_EQ(ball.EffectController()->HasSlot(), !c.removes);  // a lost ball frees its effect slot
        EXPECT_TRUE(grey.gameObject().activeSelf());
        world().Clear();
        // The ball list is static and outlives the world, so entries for destroyed balls must not
        // reach the next round.
        MapTools::ResetAll();
        Layers::InstallLayerNames(world());
    }
}

TEST_F(BallsMachineryTest, AShufflerPushesOnceUntilItHasDroppedMoreThanAThirdOfAUnit)
{
    eng::Physics2D::Main().SetGravity({0, 0});
    BallObject& ball = MakeBall("Ball", 0, 0, BallObject::BallState::ACTIVE);
    auto& shuffler = ball.gameObject().AddComponent<Game::Mechanisms::BallShuffler>();
    shuffler.MaxForce = 50.0f;
    eng::SceneObject& floor = MakeWall("Floor", {0, -3}, {4, 1}, Layers::DefaultLayer);
    auto* body = ball.BallRigidbody();
    // Puts the ball at rest at height y, reports a contact and runs one frame so that a push can
    // show as speed. With gravity off and the speed zeroed first, any movement left comes from the
    // shuffler.
    auto pushedBy = [&](float y) {
        body->SetPosition({0, y});
        body->SetVelocity({0, 0});
        shuffler.OnCollisionEnter2D(Contact(ball.gameObject(), floor, {}));
        engine.RunFrame(0.02);
        return glm::length(body->velocity()) > 0.0f;
    };
    EXPECT_TRUE(pushedBy(0.0f));    // the first contact always pushes
    EXPECT_FALSE(pushedBy(-0.3f));  // exactly 0.3 below: not yet
    EXPECT_TRUE(pushedBy(-0.31f));
    // Only 0.2 below the first push and above the latest one, so there is no new push.
    EXPECT_FALSE(pushedBy(-0.2f));
    eng::Physics2D::Main().SetGravity({0, -9.81f});
}

}  // namespace
