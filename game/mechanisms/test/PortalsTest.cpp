/*
 * Checks how portals, crossroads and trampolines move a ball: how long it stays hidden, where it
 * comes out and with what velocity. Most tests call the transfer directly on the ball's body and
 * then watch its object become active again. Gravity is off for them, so exit velocities can be
 * compared with exact values. The last test turns gravity on and plays a fixture level, where the
 * ball has to reach the portal by itself.
 */
#include "MechanismFixture.h"
#include "MechanismTestRig.h"

#include "game/mechanisms/transport/Portals.h"

#include "eng/physics/Physics2D.h"

#include <glm/gtc/quaternion.hpp>

#include <optional>

namespace {

using namespace Game::Mechanisms;

// Builds portals and moving balls in a world without gravity; positions and velocities are read
// from the physics body.
class PortalsTest : public pbtest::MechanismTestRig {
protected:
    // Gravity belongs to the shared physics world, so a test that needs falling balls must set it
    // again itself.
    PortalsTest() { eng::Physics2D::Main().SetGravity({0.0f, 0.0f}); }

    // Creates an empty object that marks one end of a transport. The angle is in degrees,
    // counter-clockwise about z, and turns the frame's down axis with it.
    eng::SceneObject& Frame(const std::string& name, glm::vec2 at, float angle)
    {
        eng::SceneObject& o = world().CreateObject(name);
        o.transform().SetPosition({at.x, at.y, 0.0f});
        o.transform().SetRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
        return o;
    }
    // A portal from a frame at (-3, 0) to one at (3, 0) turned a quarter
    // counter-clockwise (its down axis points to +x).
    PortalObject& MakePortal()
    {
        eng::SceneObject& o = world().CreateObject("Portal");
        auto& portal = o.AddComponent<PortalObject>();
        portal.portalInput = eng::Handle<eng::SceneObject>(&Frame("In", {-3.0f, 0.0f}, 0.0f));
        portal.portalOutput = eng::Handle<eng::SceneObject>(&Frame("Out", {3.0f, 0.0f}, 90.0f));
        return portal;
    }
    BallObject& MovingBall(glm::vec2 at, glm::vec2 v)
    {
        BallObject& ball = MakeBall("Ball", at.x, at.y, BallObject::BallState::ACTIVE);
        ball.transform().SetLocalScale(glm::vec3(0.5f));
        ball.BallRigidbody()->SetVelocity(v);
        return ball;
    }
    glm::vec2 Pos(BallObject& b) { return b.BallRigidbody()->position(); }
    glm::vec2 Vel(BallObject& b) { return b.BallRigidbody()->velocity(); }
};

// Runs one portal through three velocity rules, using the same frames and entry position each
// time.
TEST_F(PortalsTest, APortalHidesForHalfASecondAndSendsDownTheOutputByTheRule)
{
    struct Case {
        const char* name;
        bool keepSpeed;
        bool keepDirection;
        float help;
        glm::vec2 entry;
        glm::vec2 exit;
    };
    // The output is turned by 90 degrees, which maps (x, y) to (-y, x). The first case sends its
    // speed of 3 along the output's down axis, giving (3, 0). The second turns the entry velocity
    // (1, -3) into (3, 1). The third drops the entry velocity and leaves at the help speed alone,
    // (2, 0).
    const Case cases[] = {
        {"speed along the output's down axis", true, false, 0.0f, {0.0f, -3.0f}, {3.0f, 0.0f}},
        {"entry velocity turned by the frames' angle", true, true, 0.0f, {1.0f, -3.0f}, {3.0f, 1.0f}},
        {"at rest plus the help speed", false, false, 2.0f, {1.0f, -3.0f}, {2.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalObject& portal = MakePortal();
        portal.useOriginalInputVelocity = c.keepSpeed;
        portal.useOriginalInputDirrection = c.keepDirection;
        portal.helpOutputVelocity = c.help;
        BallObject& ball = MovingBall({-3.0f, 0.4f}, c.entry);
        Frames(1);
        portal.TransferToPortalOutput(*ball.BallRigidbody());
        EXPECT_FALSE(ball.gameObject().activeSelf());
        // These 24 frames are 0.48 s, just short of the half second. The ball must then appear
        // within the next three.
        Frames(24);
        EXPECT_FALSE(ball.gameObject().activeSelf());
        ASSERT_TRUE(RunUntil([&] { return ball.gameObject().activeSelf(); }, 3));
        // Halfway between the output's centre (3, 0) and the matching point
        // (2.6, 0), give or take the one tick it may have flown since.
        EXPECT_NEAR(Pos(ball).x, 2.8f, 0.07f);
        // The fastest exit is sqrt(10) = 3.16 units per second, or 0.063 in one tick, which the
        // tolerance of 0.07 covers.
        EXPECT_NEAR(Pos(ball).y, 0.0f, 0.07f);
        EXPECT_NEAR(Vel(ball).x, c.exit.x, 1e-4f);
        EXPECT_NEAR(Vel(ball).y, c.exit.y, 1e-4f);
        // Clearing the world destroys this case's portal and ball, so the next case starts alone;
        // the references above must not be used after it.
        world().Clear();
    }
}

// Checks that the hidden time of a crossroad follows from distance and speed, is capped for a ball
// without speed, and runs on the real clock.
TEST_F(PortalsTest, ACrossroadWaitsInRealTimeAndABallAtRestStillComesOut)
{
    eng::SceneObject& o = world().CreateObject("Crossroad");
    auto& crossroad = o.AddComponent<CrossroadObject>();
    crossroad.enter = eng::Handle<eng::SceneObject>(&Frame("Enter", {0.0f, 0.0f}, 0.0f));
    crossroad.exit = eng::Handle<eng::SceneObject>(&Frame("Exit", {4.0f, -2.0f}, 0.0f));
    // Four units at speed 4 take one second. At speed 0 there is no travel time to work out, so
    // the cap is used.
    EXPECT_FLOAT_EQ(crossroad.HiddenSeconds({0, 0}, {4, 0}, 4.0f), 1.0f);
    EXPECT_FLOAT_EQ(crossroad.HiddenSeconds({0, 0}, {4, 0}, 0.0f), CrossroadObject::kMaxHiddenSeconds);

    engine.SetTimeScale(0.5f);  // real time counts, not game time
    BallObject& ball = MovingBall({0.0f, 1.0f}, {4.0f, 0.0f});
    ball.BallRigidbody()->SetAngularVelocity(90.0f);
    Frames(1);
    crossroad.Transport(*ball.BallRigidbody());
    // The wait is sqrt(17) / 4 = 1.03 s, or about 52 frames of real time. It is not over after 40
    // frames but is within the 20 that follow. At half time scale, game time would need about 103
    // frames and miss that limit.
    Frames(40);
    EXPECT_FALSE(ball.gameObject().activeSelf());
    // Exit point (4, -1): sqrt(17) units at 4 units per second.
    ASSERT_TRUE(RunUntil([&] { return ball.gameObject().activeSelf(); }, 20));
    EXPECT_NEAR(Pos(ball).x, 4.0f, 1e-4f);
    EXPECT_NEAR(Pos(ball).y, -1.0f, 1e-4f);
    EXPECT_NEAR(Vel(ball).x, 4.0f, 1e-4f);
    EXPECT_NEAR(ball.BallRigidbody()->angularVelocity(), 90.0f, 2.0f);  // less a tick of drag

    BallObject& still = MovingBall({0.0f, 0.0f}, {0.0f, 0.0f});
    Frames(1);
    crossroad.Transport(*still.BallRigidbody());
    Frames(99);
    EXPECT_FALSE(still.gameObject().activeSelf());
    Frames(2);  // 2 s real at most
    EXPECT_TRUE(still.gameObject().activeSelf());
    EXPECT_TRUE(still.ballIsActive);
}

// Starts three waits, then removes a ball from one and the owner from another, leaving one to
// finish normally.
TEST_F(PortalsTest, WaitsEndQuietlyWhenTheirOwnerOrTheBallIsGone)
{
    PortalObject& portal = MakePortal();
    BallObject& a = MovingBall({-3.0f, 0.0f}, {0.0f, -1.0f});
    BallObject& b = MovingBall({-3.0f, 0.0f}, {0.0f, -1.0f});
    eng::SceneObject& o = world().CreateObject("Crossroad");
    auto& crossroad = o.AddComponent<CrossroadObject>();
    crossroad.enter = portal.portalInput;
    crossroad.exit = portal.portalOutput;
    BallObject& c = MovingBall({-3.0f, 0.0f}, {1.0f, 0.0f});
    Frames(1);
    portal.TransferToPortalOutput(*a.BallRigidbody());
    portal.TransferToPortalOutput(*b.BallRigidbody());
    crossroad.Transport(*c.BallRigidbody());
    // Both balls are on their way through the same portal, so transfers overlap instead of waiting
    // for each other.
    EXPECT_EQ(portal.TransfersRunning(), 2);
    world().Destroy(&a.gameObject());
    world().Destroy(&o);  // the crossroad goes with its level
    // Three seconds outlast both the portal's half second and the crossroad's cap of 2 s, so a
    // wait that could still finish would have done so.
    Frames(150);
    EXPECT_EQ(portal.TransfersRunning(), 0);
    EXPECT_TRUE(b.gameObject().activeSelf());
    // The wait ended with the crossroad that owned it, so nothing brings this ball back.
    EXPECT_FALSE(c.gameObject().activeSelf());
}

TEST_F(PortalsTest, ATrampolineMirrorsTheEntryAndTurnsSolidWhenSimulated)
{
    eng::SceneObject& t = world().CreateObject("Trampoline");
    auto& box = t.AddComponent<eng::BoxCollider2D>();
    box.SetSize({4.0f, 0.4f});
    auto& trampoline = t.AddComponent<TramplineMapObject>();
    BallObject& ball = MovingBall({-1.0f, 1.0f}, {2.0f, -2.0f});
    Frames(1);
    EXPECT_TRUE(box.isTrigger());
    // The velocity is read while the ball is still inside, which shows that it is mirrored on
    // entry: (2, -2) becomes (2, 2), with only the part across the surface reversed.
    ASSERT_TRUE(RunUntil([&] { return trampoline.BallsInside() == 1; }, 50));
    EXPECT_NEAR(Vel(ball).x, 2.0f, 1e-4f);
    EXPECT_NEAR(Vel(ball).y, 2.0f, 1e-4f);
    ASSERT_TRUE(RunUntil([&] { return trampoline.BallsInside() == 0; }, 50));
    EXPECT_GT(Pos(ball).y, 0.5f);

    // The switch is made on a running trampoline, and one frame is enough for its trigger to
    // become a solid collider.
    trampoline.useSimulatedPhysics = true;
    Frames(1);
    EXPECT_FALSE(box.isTrigger());
}

// The fixture level: a ball falls into the portal and leaves its turned
// output sideways; another bounces off a trampoline along its set direction.
TEST_F(PortalsTest, FixtureLevelCarriesOneBallAndBouncesTheOther)
{
    // Replaces the zero gravity set by the fixture's constructor, since both balls have to fall.
    eng::Physics2D::Main().SetGravity({0.0f, -9.81f});
    pbtest::KeptLevel prefab;
    eng::SceneObject* level = pbtest::LoadFixtureLevel(world(), "portals_level.json", prefab);
    ASSERT_NE(level, nullptr);
    eng::SceneObject* ball = pbtest::FindNamed(*level, "PortalBall");
    eng::SceneObject* jumper = pbtest::FindNamed(*level, "TrampolineBall");
    ASSERT_TRUE(ball && jumper);
    EXPECT_FALSE(pbtest::FindNamed(*level, "BlueIn")->activeSelf());
    EXPECT_TRUE(pbtest::FindNamed(*level, "PinkOut")->activeSelf());
    auto* body = ball->GetComponent<eng::Rigidbody2D>();
    auto* jumperBody = jumper->GetComponent<eng::Rigidbody2D>();
    // The ball starts out active, so being active proves nothing until it has been seen hidden
    // once. The optionals below keep the first sample of each event, and the loop stops when both
    // are there or after 120 frames, which is 2.4 s.
    bool hidden = false;
    std::optional<glm::vec2> exitPosition, exitVelocity, bounce;
    for (int frame = 0; frame < 120 && !(exitPosition && bounce); ++frame) {
        Frames(1);
        hidden = hidden || !ball->activeSelf();
        if (hidden && ball->activeSelf() && !exitPosition) {
            exitPosition = body->position();
            exitVelocity = body->velocity();
        }
        // The jumper falls until it touches the trampoline, so its first upward velocity is the
        // bounce. One tick of gravity takes 9.81 * 0.02 = 0.196 from y, which is why x and y are
        // compared with a tolerance of 0.2.
        if (!bounce && jumperBody->velocity().y > 0.0f) {
            bounce = jumperBody->velocity();
        }
    }
    ASSERT_TRUE(exitPosition && bounce);
    EXPECT_NEAR(exitPosition->y, -3.0f, 0.3f);
    EXPECT_GT(exitVelocity->x, 3.0f);  // out along the output's down axis, to the right
    // Sent off up and to the right, along its set direction (1, 1).
    EXPECT_NEAR(bounce->x, bounce->y, 0.2f);
    EXPECT_GT(bounce->x, 3.0f);
}

}  // namespace
