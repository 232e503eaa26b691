/*
 * Drives bombs, ball and liquid converters, planks and funnels through small worlds built in code,
 * then through two levels loaded from JSON. Most tests place objects by hand, run a known number
 * of frames and check which objects are switched off, destroyed or back in play. Contacts are
 * mostly handed straight to a component's collision handler, so the outcome doesn't depend on how
 * bodies happen to fall. The balls in play, the water and lava drops, the camera's follow list and
 * the event subscriptions are reached through static calls, so the tests reset or measure them
 * before relying on a count.
 */
#include "MechanismFixture.h"
#include "MechanismTestRig.h"

#include "game/core/MapEvents.h"
#include "game/level/LevelCameraView.h"
#include "game/mechanisms/BallFabricModule.h"
#include "game/mechanisms/MapToolsBallTypes.h"
#include "game/mechanisms/bombs/Bombs.h"
#include "game/mechanisms/liquids/Liquids.h"

#include "eng/physics/Collision2D.h"
#include "eng/physics/LayerMask.h"
#include "eng/physics/Physics2D.h"
#include "eng/render/ParticleSystem.h"

namespace {

using namespace Game::Mechanisms;
using Game::Map::MapTools;

// Every bomb from MakeBomb gets this same mask, so in the blast tests only the placement of
// objects differs between one case and the next.
constexpr eng::LayerMask kRayMask = eng::LayerBit(0) | eng::LayerBit(10) | eng::LayerBit(11);

class BombsTest : public pbtest::MechanismTestRig {
protected:
    // With no gravity, balls stay at the distances a test gives them, and those distances decide
    // the results. The two fixture level tests need real falls and set gravity again themselves.
    BombsTest() { eng::Physics2D::Main().SetGravity({0.0f, 0.0f}); }

    // Radius, power, trigger distance and fuse are left at the component's own defaults. The tests
    // lean on them: a blast reports radius 5 and power 3, and the trigger distance must lie
    // between 3.4 and 3.6. Changing a default in Bomb therefore means moving the objects in these
    // tests too.
    Bomb& MakeBomb(float x, float y)
    {
        eng::SceneObject& o = world().CreateObject("Bomb");
        o.transform().SetPosition({x, y, 0.0f});
        o.SetLayer(Layers::BombLayer);
        o.AddComponent<eng::Rigidbody2D>().SetBodyType(eng::BodyType2D::Kinematic);
        o.AddComponent<eng::CircleCollider2D>().SetRadius(0.4f);
        auto& bomb = o.AddComponent<Bomb>();
        bomb.rayMask = kRayMask;
        bomb.triggerMask = eng::LayerBit(Layers::ActiveBallLayer);
        return bomb;
    }
    // A ball that isn't in play, at half scale. It serves as a blast target and as the thing that
    // strikes a plank.
    BallObject& Grey(float x, float y)
    {
        BallObject& b = MakeBall("Grey", x, y, BallObject::BallState::NON_ACTIVE);
        b.transform().SetLocalScale(glm::vec3(0.5f));
        return b;
    }
    // The ball pool switched on with nothing made in advance, over a parked
    // prototype ball: what the converters take balls from and give them to.
    BallFabricModule& PooledBallFabric()
    {
        Game::Config::LumenoConfig config;
        config.ballPooling = true;
        config.ballPoolingPreInstance = 0;
        UseConfig(config);
        BallObject& prototype = MakeBall("Prototype", 100.0f, 100.0f, BallObject::BallState::NON_ACTIVE);
        prototype.gameObject().SetActive(false);
        // The host is off while the module is added, so _ballTemplate is already set when the host
        // is switched on.
        eng::SceneObject& host = world().CreateObject("BallFabric");
        host.SetActive(false);
        auto& pool = host.AddComponent<BallFabricModule>();
        pool._ballTemplate = eng::Handle<BallObject>(&prototype);
        host.SetActive(true);
        return pool;
    }
    // Fills in only the other side of the contact and the relative velocity, which is zero unless
    // a test gives one. The result goes directly to a handler, so no physics step is needed and
    // the two objects may stand far apart.
    eng::Collision2D ContactWith(eng::SceneObject& other, glm::vec2 relativeVelocity = {})
    {
        eng::Collision2D c;
        c.otherCollider = other.GetComponent<eng::Collider2D>();
        c.otherRigidbody = other.GetComponent<eng::Rigidbody2D>();
        c.relativeVelocity = relativeVelocity;
        return c;
    }
};

// The target stands at 4.9, just inside the blast radius of 5, so distance alone would kill it in
// all three cases. What changes is the object at 2.5: a wall saves the target, while another ball
// doesn't shield it and dies as well.
TEST_F(BombsTest, TheBlastKillsWhatItSeesAndAWallShields)
{
    struct Case {
        const char* name;
        bool wall;
        bool ballBetween;
        bool targetDies;
    };
    const Case cases[] = {
        {"open line of sight", false, false, true},
        {"a wall in between", true, false, false},
        {"another ball in between", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bomb& bomb = MakeBomb(0.0f, 0.0f);
        BallObject& target = Grey(4.9f, 0.0f);
        BallObject* between = c.ballBetween ? &Grey(2.5f, 0.0f) : nullptr;
        if (c.wall) {
            MakeWall("Wall", {2.5f, 0.0f}, {0.2f, 2.0f}, Layers::DefaultLayer);
        }
        Frames(1);
        bomb.Trigger(nullptr);
        Frames(2);
        EXPECT_FALSE(bomb.gameObject().activeSelf());
        // A killed ball is switched off and not destroyed, so its reference can still be read
        // here.
        EXPECT_EQ(!target.gameObject().activeSelf(), c.targetDies);
        if (between != nullptr) {
            EXPECT_FALSE(between->gameObject().activeSelf());
        }
        // Each case builds its own bomb and balls at the same spots, so the previous set has to go
        // first. References taken in this pass must not be used after this.
        world().Clear();
    }
}

// The first half brackets the trigger distance: the bomb at 3.4 is set off and the one at 3.6 is
// not. The second half checks the timing, with a row of bombs going off one frame apart.
TEST_F(BombsTest, NeighboursCloserThanTheTriggerRadiusGoOffAsARipple)
{
    Bomb& a = MakeBomb(0.0f, 0.0f);
    Bomb& near = MakeBomb(3.4f, 0.0f);
    Bomb& far = MakeBomb(-3.6f, 0.0f);
    Bomb& chained = MakeBomb(0.0f, 30.0f);
    // At 30 units this bomb is far beyond the reach of the blast, so only its entry in blastChain
    // can set it off.
    a.blastChain = {eng::Handle<Bomb>(&chained)};
    Frames(1);
    a.Trigger(nullptr);
    Frames(1);
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_TRUE(near.isTriggered);
    EXPECT_FALSE(far.isTriggered);
    EXPECT_TRUE(chained.isTriggered);
    // The bombs named near and chained are triggered but haven't gone off yet. Left in the world,
    // they would explode during the frames below and add to the count of blasts.
    world().Clear();

    // Three bombs 3 apart: each goes off after its own fuse, one after the other.
    Bomb& first = MakeBomb(0.0f, 0.0f);
    // At 3 apart each bomb is within reach of the next, but the third is 6 from the first. Only
    // the second bomb can set it off, which is what makes the order visible.
    Bomb& second = MakeBomb(3.0f, 0.0f);
    Bomb& third = MakeBomb(6.0f, 0.0f);
    int blasts = 0;
    const auto sub = Bomb::OnExplode().Subscribe([&](glm::vec3, float radius, float power) {
        ++blasts;
        EXPECT_EQ(radius, 5.0f);
        EXPECT_EQ(power, 3.0f);
    });
    Frames(1);
    first.Trigger(nullptr);
    // One frame per blast: after the first frame the count is 1 and the second bomb is still
    // there, after the second it is 2, and after the third it is 3. A neighbour that exploded in
    // the same frame as its trigger would break the first check.
    Frames(1);
    EXPECT_EQ(blasts, 1);
    EXPECT_TRUE(second.gameObject().activeSelf());
    Frames(1);
    EXPECT_EQ(blasts, 2);
    EXPECT_TRUE(third.gameObject().activeSelf());
    Frames(1);
    EXPECT_EQ(blasts, 3);
    EXPECT_FALSE(third.gameObject().activeSelf());
    // The event is reached through a static call and outlives the test, while the handler refers
    // to the local counter. Leaving it subscribed would let a later blast write to a variable that
    // is gone.
    Bomb::OnExplode().Unsubscribe(sub);
}

// Follows five balls through both converters. The intake holds them and releases a bomb, and the
// payout turns that bomb back into the very same five objects. The pool is switched on for the
// whole test, so its count of zero shows that the converters pass it by.
TEST_F(BombsTest, FiveBallsBecomeABombAndComeBackInPlayWithoutThePool)
{
    BallFabricModule& pool = PooledBallFabric();

    eng::SceneObject& inObject = MakeWall("BallsIn", {0.0f, 0.0f}, {1.0f, 1.0f}, Layers::DefaultLayer);
    auto& intake = inObject.AddComponent<BallsToBombConverter>();
    Bomb& bomb = MakeBomb(0.0f, -3.0f);
    // The bomb starts hidden, and the intake is the one to switch it on. That makes activeSelf a
    // direct sign of whether the release has happened.
    bomb.gameObject().SetActive(false);
    intake.BombToActivate = eng::Handle<Bomb>(&bomb);
    std::vector<BallObject*> balls;
    for (int i = 0; i < 5; ++i) {
        BallObject& b = MakeBall("Ball", 0.0f, 5.0f + i, BallObject::BallState::ACTIVE);
        // The balls are entered in the list of balls in play so that the later check for an empty
        // list shows the intake took them out of it.
        MapTools::AddBall(eng::Handle<BallObject>(&b));
        balls.push_back(&b);
    }
    Frames(1);
    for (BallObject* b : balls) {
        intake.OnCollisionEnter2D(ContactWith(b->gameObject()));
        intake.OnCollisionEnter2D(ContactWith(b->gameObject()));  // one ball, held once
        // At 0.02 s a frame, ten frames make 0.2 s. When the loop ends the fifth ball has been
        // held for 0.2 s, short of the 0.3 s delay, so the bomb is still hidden. The six frames
        // further down bring the total to 0.32 s, and it appears.
        Frames(10);
    }
    EXPECT_EQ(intake.BallsInConverter().size(), 5u);
    EXPECT_EQ(pool.PooledCount(), 0u);  // held, never handed to the pool
    EXPECT_TRUE(MapTools::GetBalls().empty());
    EXPECT_FALSE(bomb.gameObject().activeSelf());  // 0.3 s after the fifth
    // Emptied just before the release, so the single entry found afterwards can only come from the
    // bomb.
    Game::Map::LevelCameraView::ClearObjectsToFollow();
    Frames(6);
    EXPECT_TRUE(bomb.gameObject().activeSelf());
    // The bomb remembers which intake released it. The checks below expect that intake's five
    // balls back, whereas a bomb made directly, as in the next test, yields ten new ones.
    EXPECT_EQ(bomb.BombSource(), &intake);
    // The level camera follows the released bomb.
    ASSERT_EQ(Game::Map::LevelCameraView::ObjectsToFollow().size(), 1u);
    EXPECT_EQ(Game::Map::LevelCameraView::ObjectsToFollow()[0].Get(), &bomb.gameObject());

    eng::SceneObject& outObject = MakeWall("BallsOut", {5.0f, 0.0f}, {1.0f, 1.0f}, Layers::DefaultLayer);
    eng::SceneObject& output = world().CreateObject("Output");
    output.transform().SetPosition({5.0f, -2.0f, 0.0f});
    // No BallTemplate is given to this converter, because the balls it puts out already exist.
    auto& payout = outObject.AddComponent<BombToBallsConverter>();
    payout.Output = eng::Handle<eng::SceneObject>(&output);
    payout.OnCollisionEnter2D(ContactWith(bomb.gameObject()));
    EXPECT_FALSE(bomb.gameObject().activeSelf());
    Frames(1);
    EXPECT_EQ(MapTools::GetBalls().size(), 1u);
    // One ball is out after the first frame, and the other four need 4 x 3 = 12 more, so this is
    // exactly enough for all five.
    Frames(12);  // one per 0.05 s: every third frame of 0.02 s
    ASSERT_EQ(MapTools::GetBalls().size(), 5u);
    // The loop goes over the pointers saved before the balls were taken in, so it proves that the
    // same objects returned and not copies of them.
    for (BallObject* b : balls) {
        EXPECT_TRUE(b->gameObject().activeSelf());
        EXPECT_TRUE(b->ballIsActive);  // counted in play again
        EXPECT_EQ(b->gameObject().layer(), Layers::ActiveBallLayer);
        EXPECT_NEAR(b->transform().position().x, 5.0f, 1.0f);  // at the output, pushed apart by the others
    }
    EXPECT_EQ(pool.PooledCount(), 0u);
}

// A bomb with no intake behind it has no held balls to give back, so the converter makes ten from
// its template. The template is switched off and not in play, and yet each new ball must be active
// and on the active layer.
TEST_F(BombsTest, APlainBombYieldsTenNewBalls)
{
    BallObject& templ = MakeBall("Template", 100.0f, 100.0f, BallObject::BallState::NON_ACTIVE);
    templ.gameObject().SetActive(false);
    eng::SceneObject& outObject = MakeWall("BallsOut", {5.0f, 0.0f}, {1.0f, 1.0f}, Layers::DefaultLayer);
    auto& payout = outObject.AddComponent<BombToBallsConverter>();
    payout.Output = eng::Handle<eng::SceneObject>(&outObject);
    payout.BallTemplate = eng::Handle<BallObject>(&templ);
    Bomb& bomb = MakeBomb(0.0f, 0.0f);
    Frames(1);
    payout.OnCollisionEnter2D(ContactWith(bomb.gameObject()));
    // At one ball every third frame, the tenth is out after 1 + 9 x 3 = 28 frames. An eleventh
    // would come at frame 31, so running 40 also shows that the converter stops at ten.
    Frames(40);
    ASSERT_EQ(MapTools::GetBalls().size(), 10u);
    for (const auto& h : MapTools::GetBalls()) {
        EXPECT_TRUE(h->ballIsActive);
        EXPECT_EQ(h->gameObject().layer(), Layers::ActiveBallLayer);
    }
}

// A plank breaks only if it has moved far enough and is hit hard enough. The second and third
// cases each take away one of the two conditions. With no easing, a speed of 9 is enough after a
// move of 6 and a speed of 8 is not; EasierBreak lowers both limits, so a move of 1.5 and a speed
// of 4 will do.
TEST_F(BombsTest, PlanksBreakOnlyWhenStruckHardAfterMovingAndFunnelsShrinkBigBalls)
{
    struct Case {
        const char* name;
        bool easier;
        float moved;
        float speed;
        bool breaks;
    };
    const Case cases[] = {
        {"hard hit after falling 6", false, 6.0f, 9.0f, true},
        {"hard hit in place", false, 0.0f, 9.0f, false},
        {"soft hit after falling", false, 6.0f, 8.0f, false},
        {"easier: a moderate hit after a short fall", true, 1.5f, 4.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::SceneObject& plank = MakeWall("Plank", {0.0f, 0.0f}, {2.0f, 0.3f}, Layers::DefaultLayer);
        auto& destroyer = plank.AddComponent<PlankDestroyer>();
        destroyer.EasierBreak = c.easier;
        BallObject& ball = Grey(0.0f, 3.0f);
        // This frame runs with the plank at its starting place, before it is moved by c.moved.
        // Moving it first would leave the destroyer no earlier position to compare with.
        Frames(1);
        plank.transform().SetPosition({0.0f, -c.moved, 0.0f});
        destroyer.OnCollisionEnter2D(ContactWith(ball.gameObject(), {0.0f, c.speed}));
        EXPECT_EQ(destroyer.animationPlaying, c.breaks);
        // A broken plank is destroyed, so the reference can't be used to ask about it afterwards.
        // The handle can: it gives null once the object is gone. The 52 frames are 1.04 s, just
        // over the second of shrinking.
        const eng::Handle<eng::SceneObject> h(&plank);
        Frames(52);  // a second of shrinking, then gone
        EXPECT_EQ(h.Get() == nullptr, c.breaks);
        world().Clear();
    }

    eng::SceneObject& funnelObject =
        MakeWall("Funnel", {0.0f, 0.0f}, {2.0f, 2.0f}, Layers::DefaultLayer, true);
    auto& funnel = funnelObject.AddComponent<BlenderFunnel>();
    BallObject& big = MakeBall("Big", 0.0f, 0.0f, BallObject::BallState::ACTIVE);
    big.transform().SetLocalScale(glm::vec3(0.5f));
    BallObject& small = MakeBall("Small", 0.0f, 0.0f, BallObject::BallState::ACTIVE);
    small.transform().SetLocalScale(glm::vec3(0.3f));
    (void)funnel;
    // No contact is made by hand here; the balls overlap the funnel and the frames do the rest.
    // The big ball goes from 0.5 to 0.35. The small one, at 0.3, is neither shrunk by the same
    // factor to 0.21 nor raised to 0.35, so the funnel acts as an upper limit on size.
    Frames(15);
    EXPECT_NEAR(big.transform().localScale().x, 0.35f, 1e-4f);
    EXPECT_NEAR(small.transform().localScale().x, 0.3f, 1e-6f);
}

// The fixture level: a ball drops on a bomb; the blast kills the exposed
// grey ball, spares the one behind the wall, sets off the neighbouring bomb,
// whose smaller blast breaks the platform below it.
TEST_F(BombsTest, FixtureLevelTheDropSetsOffTheBlastAndItsNeighbour)
{
    // The fixture's constructor switched gravity off, and this level needs the ball to fall.
    eng::Physics2D::Main().SetGravity({0.0f, -9.81f});
    pbtest::KeptLevel prefab;
    eng::SceneObject* level = pbtest::LoadFixtureLevel(world(), "bombs_level.json", prefab);
    ASSERT_NE(level, nullptr);
    auto find = [&](const char* name) { return pbtest::FindNamed(*level, name); };
    // The platform is destroyed and so is held by a handle, which turns null. The balls and bombs
    // are only switched off and can still be found by name.
    const eng::Handle<eng::SceneObject> platform(find("Platform"));
    eng::SceneObject* debris = find("Debris");
    Frames(1);
    EXPECT_FALSE(debris->activeSelf());
    // These 60 frames, 1.2 s, have to cover the fall, the first blast, the neighbour's fuse and
    // its blast.
    Frames(60);
    EXPECT_FALSE(find("Bomb")->activeSelf());
    EXPECT_FALSE(find("Dropper")->activeSelf());
    EXPECT_FALSE(find("Exposed")->activeSelf());
    EXPECT_TRUE(find("Shielded")->activeSelf());
    EXPECT_FALSE(find("NeighbourBomb")->activeSelf());
    EXPECT_EQ(platform.Get(), nullptr);
    EXPECT_TRUE(debris->activeSelf());
    // The debris must sit directly under the level, where the end of the platform can't take it
    // along.
    EXPECT_EQ(&debris->transform().parent()->gameObject(), level);
    EXPECT_LT(debris->GetComponent<eng::ParticleSystem>()->startSpeed.max, 6.0f);  // slowed near the blast
}

// A ball touching the balls-to-liquid converter becomes a drop at its
// output and dies quietly into the pool; the liquid-to-balls converter takes
// only the drops it accepts, once each, without the lava event.
TEST_F(BombsTest, ConvertersTurnBallsIntoDropsAndAcceptedDropsIntoBalls)
{
    int deaths = 0;
    int lavaEvents = 0;
    const auto deathId =
        Events::MapEvents::MapEvents::OnBallDeactivate().Subscribe([&](eng::SceneObject&) { ++deaths; });
    const auto lavaId =
        Events::MapEvents::MapEvents::OnLavaDeactivate().Subscribe([&](eng::SceneObject&) { ++lavaEvents; });
    BallFabricModule& pool = PooledBallFabric();

    // The drop is built while switched off, so isLava is set before it becomes active. The written
    // return type matters: a deduced one would drop the reference and try to return the object by
    // value.
    auto makeDrop = [&](const char* name, glm::vec2 at, bool lava) -> eng::SceneObject& {
        eng::SceneObject& o = world().CreateObject(name);
        o.SetActive(false);
        o.transform().SetPosition({at, 0.0f});
        o.AddComponent<eng::Rigidbody2D>().SetBodyType(eng::BodyType2D::Kinematic);
        o.AddComponent<eng::CircleCollider2D>().SetRadius(0.12f);
        o.AddComponent<WaterDropObject>().isLava = lava;
        o.SetActive(true);
        return o;
    };
    eng::SceneObject& dropTemplate = makeDrop("DropTemplate", {50.0f, 50.0f}, false);
    dropTemplate.SetActive(false);
    eng::SceneObject& toLiquidObject = MakeWall("ToLiquid", {0.0f, 0.0f}, {1.0f, 1.0f}, Layers::DefaultLayer);
    eng::SceneObject& dropOut = world().CreateObject("DropOut");
    dropOut.transform().SetPosition({0.0f, -5.0f, 0.0f});
    auto& toLiquid = toLiquidObject.AddComponent<ConverterFromBalls>();
    toLiquid.DropTemplate = eng::Handle<eng::SceneObject>(&dropTemplate);
    toLiquid.Output = eng::Handle<eng::SceneObject>(&dropOut);
    BallObject& ball = MakeBall("Ball", 0.0f, 2.0f, BallObject::BallState::ACTIVE);
    ball.ballIsActive = true;
    MapTools::AddBall(eng::Handle<BallObject>(&ball));
    BallObject& grey = MakeBall("Grey", 3.0f, 2.0f, BallObject::BallState::NON_ACTIVE);
    Frames(1);
    // The count before the contacts is the baseline, because the list isn't assumed to be empty:
    // the template drop was itself active for a moment.
    const std::size_t drops = MapTools::GetWaterLavaDrop().size();
    Game::Map::LevelCameraView::ClearObjectsToFollow();
    toLiquid.OnCollisionEnter2D(ContactWith(grey.gameObject()));  // not an active ball
    toLiquid.OnCollisionEnter2D(ContactWith(ball.gameObject()));
    // By now the ball is switched off and in the pool. A repeat must add neither a second drop nor
    // a second pool entry, which the counts of drops + 1 and 1 below confirm.
    toLiquid.OnCollisionEnter2D(ContactWith(ball.gameObject()));  // a second contact of the same step
    EXPECT_FALSE(ball.gameObject().activeSelf());
    EXPECT_TRUE(grey.gameObject().activeSelf());
    EXPECT_TRUE(MapTools::GetBalls().empty());
    EXPECT_EQ(pool.PooledCount(), 1u);
    EXPECT_EQ(deaths, 0);
    ASSERT_EQ(MapTools::GetWaterLavaDrop().size(), drops + 1);
    // The newest drop is at the back of the list. The cast is checked because the list may hold
    // other kinds of drop than WaterDropObject.
    auto* made = dynamic_cast<WaterDropObject*>(MapTools::GetWaterLavaDrop().back().Get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().layer(), Layers::WaterLayer);
    EXPECT_NEAR(made->transform().position().y, -5.0f, 0.11f);
    // The level camera follows the drop in the ball's place.
    ASSERT_EQ(Game::Map::LevelCameraView::ObjectsToFollow().size(), 1u);
    EXPECT_EQ(Game::Map::LevelCameraView::ObjectsToFollow()[0].Get(), &made->gameObject());
    Game::Map::LevelCameraView::ClearObjectsToFollow();

    BallObject& ballTemplate = MakeBall("BallTemplate", 100.0f, 100.0f, BallObject::BallState::ACTIVE);
    ballTemplate.gameObject().SetActive(false);
    for (const bool acceptLava : {false, true}) {
        SCOPED_TRACE(acceptLava ? "lava accepted" : "water only");
        // The world isn't cleared between the two passes, so the ball left by the first would
        // otherwise be counted in the second. Nothing else carries over, since each contact goes
        // only to the converter made in its own pass.
        MapTools::ResetBallList();
        eng::SceneObject& toBallsObject =
            MakeWall("ToBalls", {8.0f, 0.0f}, {1.0f, 1.0f}, Layers::DefaultLayer);
        auto& toBalls = toBallsObject.AddComponent<ConverterFromLiquid>();
        toBalls.AcceptLava = acceptLava;
        toBalls.BallTemplate = eng::Handle<BallObject>(&ballTemplate);
        toBalls.Output = eng::Handle<eng::SceneObject>(&dropOut);
        eng::SceneObject& water = makeDrop("Water", {8.0f, 2.0f}, false);
        eng::SceneObject& lava = makeDrop("Lava", {9.0f, 2.0f}, true);
        toBalls.OnCollisionEnter2D(ContactWith(water));
        toBalls.OnCollisionEnter2D(ContactWith(water));
        toBalls.OnCollisionEnter2D(ContactWith(lava));
        EXPECT_FALSE(water.activeSelf());
        EXPECT_EQ(lava.activeSelf(), !acceptLava);
        // The water drop is handed in twice but counts once. The lava drop adds a second ball only
        // when it is accepted. No frames are run in this loop, so the whole change happens inside
        // the handler.
        ASSERT_EQ(MapTools::GetBalls().size(), acceptLava ? 2u : 1u);
        for (const auto& h : MapTools::GetBalls()) {
            EXPECT_TRUE(h->ballIsActive);
            EXPECT_EQ(h->gameObject().layer(), Layers::ActiveBallLayer);
        }
    }
    EXPECT_EQ(lavaEvents, 0);
    Events::MapEvents::MapEvents::OnBallDeactivate().Unsubscribe(deathId);
    Events::MapEvents::MapEvents::OnLavaDeactivate().Unsubscribe(lavaId);
}

// The fixture level: a falling ball becomes a water drop on the first
// converter, the drop falls onto the second and comes out as a ball again;
// a lava drop lying on the second converter stays lava.
TEST_F(BombsTest, FixtureLevelABallTurnsToWaterAndBackToABall)
{
    eng::Physics2D::Main().SetGravity({0.0f, -9.81f});
    pbtest::KeptLevel prefab;
    eng::SceneObject* level = pbtest::LoadFixtureLevel(world(), "converters_level.json", prefab);
    ASSERT_NE(level, nullptr);
    eng::SceneObject* ball = pbtest::FindNamed(*level, "Ball");
    // Fills the list of balls in play from the loaded level, so the ball is registered before it
    // reaches the first converter.
    MapTools::FindBalls(level->transform());
    ball->GetComponent<BallObject>()->ballIsActive = true;
    Frames(40);
    EXPECT_FALSE(ball->activeSelf());
    Frames(80);
    ASSERT_EQ(MapTools::GetBalls().size(), 1u);
    BallObject* reborn = MapTools::GetBalls().front().Get();
    ASSERT_NE(reborn, nullptr);
    // The ball that comes out is a different object; the one that fell in stays switched off.
    EXPECT_NE(&reborn->gameObject(), ball);
    EXPECT_TRUE(reborn->ballIsActive);
    EXPECT_NEAR(reborn->transform().position().x, -3.0f,
                1.0f);  // came out at the ball output, fell to the floor
    EXPECT_LT(reborn->transform().position().y, -5.0f);
    // Spent drops may stay in the list while switched off, so only active ones are counted.
    // IsWater leaves out the lava drop, which is meant to survive.
    int water = 0;
    for (const auto& h : MapTools::GetWaterLavaDrop()) {
        if (const auto* d = dynamic_cast<const WaterDropObject*>(h.Get()); d != nullptr && d->IsWater()) {
            water += d->gameObject().activeSelf() ? 1 : 0;
        }
    }
    EXPECT_EQ(water, 0);  // the drop became the ball
    EXPECT_TRUE(pbtest::FindNamed(*level, "Lava")->activeSelf());
}

}  // namespace
