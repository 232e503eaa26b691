/*
 * Tests 2D bodies, colliders and joints through whole scenes. A test builds a PhysicsScene, adds
 * objects, steps it, and compares transforms, bodies, queries or recorded contact events with
 * values worked out by hand. Fifty steps make one second. Two parameterised suites run one
 * scenario for several ways of resizing and for several joint kinds. The simulation has
 * tolerances, so most checks allow a small error; the exact ones concern moves that must arrive
 * precisely.
 */
#include "AllocationCounter.h"
#include "PhysicsScene.h"
#include "eng/physics/DistanceJoint2D.h"
#include "eng/physics/EdgeCollider2D.h"
#include "eng/physics/FixedJoint2D.h"
#include "eng/physics/HingeJoint2D.h"
#include "eng/physics/PolygonCollider2D.h"
#include "eng/physics/SpringJoint2D.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cmath>
#include <ostream>
#include <vector>

namespace {

using eng::BodyType2D;
using pbtest::PhysicsScene;

// World position without z, the part that 2D physics works with.
glm::vec2 Pos(const eng::SceneObject& o)
{
    const glm::vec3 p = o.transform().position();
    return {p.x, p.y};
}

// Checks both directions of the link: the simulation turns the parent and its children follow,
// then code moves the transform and the body follows.
TEST(Bodies, DynamicPosesReachTransformsAndChildCollidersFollow)
{
    PhysicsScene s;
    auto& body = s.world.CreateObject("body");
    body.transform().SetPosition({0, 5, 3});
    auto& rb = body.AddComponent<eng::Rigidbody2D>();
    rb.SetAngularVelocity(90.0f);
    // With drag the spin would slow down and miss the quarter turn checked below.
    rb.SetAngularDrag(0.0f);
    s.physics.SetGravity({0, 0});
    auto& child = s.world.CreateObject("child", &body.transform());
    child.transform().SetLocalPosition({2, 0, 0});
    child.AddComponent<eng::CircleCollider2D>().SetRadius(0.25f);
    // Balances the first circle, which keeps the centre of mass on the body's origin. With one
    // circle alone the body would turn about a point off to the side and its position would drift.
    auto& other = s.world.CreateObject("other", &body.transform());
    other.transform().SetLocalPosition({-2, 0, 0});
    other.AddComponent<eng::CircleCollider2D>().SetRadius(0.25f);
    EXPECT_EQ(child.GetComponent<eng::CircleCollider2D>()->attachedRigidbody(), &rb);
    EXPECT_NEAR(rb.angularVelocity(), 90.0f, 1e-3f);
    EXPECT_NEAR(glm::length(rb.velocity()), 0.0f, 1e-6f);

    s.Step(50);  // a quarter turn in one second
    EXPECT_NEAR(rb.angularVelocity(), 90.0f, 1e-3f);
    // The simulation works in x and y only, so the depth given at the start must survive.
    EXPECT_NEAR(body.transform().position().z, 3.0f, 1e-6f);
    EXPECT_NEAR(body.transform().eulerAngles().z, 90.0f, 0.5f);
    // The child began 2 to the right of (0, 5); a quarter turn puts it 2 above, at (0, 7).
    EXPECT_NEAR(Pos(child).x, 0.0f, 0.05f);
    EXPECT_NEAR(Pos(child).y, 7.0f, 0.05f);
    // Asks the physics and not the transform, to show that the shape itself has moved along.
    EXPECT_NE(s.physics.OverlapCircle(Pos(child), 0.05f), nullptr);

    // Moving the transform by code teleports the body at the next step.
    body.transform().SetPosition({10, 0, 3});
    s.Step();
    EXPECT_NEAR(rb.position().x, 10.0f, 1e-4f);
}

// A half turn of a parent about y mirrors the 2D shapes below it.
TEST(Bodies, OffPlaneParentRotationMirrorsShapes)
{
    PhysicsScene s;
    auto& root = s.world.CreateObject("root");
    auto& mirrored = s.world.CreateObject("mirrored", &root.transform());
    mirrored.transform().SetLocalPosition({2, 0, 0});
    mirrored.AddComponent<eng::BoxCollider2D>().SetSize({1, 1});
    // Brings transform changes into the shapes without running a step, so the queries below see
    // them.
    s.physics.SyncTransforms();
    std::array<eng::Collider2D*, 1> hit{};
    EXPECT_EQ(s.physics.OverlapPoint({2, 0}, hit), 1);
    // Turning about y by 180 degrees takes the local offset (2, 0) to (-2, 0).
    root.transform().SetLocalEulerAngles({0, 180, 0});
    s.physics.SyncTransforms();
    EXPECT_EQ(s.physics.OverlapPoint({2, 0}, hit), 0);
    EXPECT_EQ(s.physics.OverlapPoint({-2, 0}, hit), 1);
    // A quarter turn flattens the box to a line: it leaves the simulation.
    root.transform().SetLocalEulerAngles({0, 90, 0});
    s.physics.SyncTransforms();
    // The box's centre now lies at x = 0, well inside this circle, so finding nothing means that
    // the shape is gone and not merely elsewhere.
    EXPECT_EQ(s.physics.OverlapCircle({0, 0}, 5.0f, hit), 0);
}

// The floor's top and the pusher's underside are both at 0.5, so the pusher slides along the floor
// and meets the ball from the left.
TEST(Bodies, KinematicMovePushesARestingBallAndArrivesExactly)
{
    PhysicsScene s;
    s.Box("floor", {0, 0}, {20, 1});
    auto& ball = s.Ball("ball", {0, 1.0f});
    auto& pusher = s.world.CreateObject("pusher");
    pusher.transform().SetPosition({-2, 1.0f, 0});
    auto& rb = pusher.AddComponent<eng::Rigidbody2D>();
    rb.SetBodyType(BodyType2D::Kinematic);
    pusher.AddComponent<eng::BoxCollider2D>().SetSize({1, 1});
    // Lets the ball settle first, so that restX is a resting position.
    s.Step(30);
    const float restX = Pos(ball).x;

    glm::vec2 target = rb.position();
    for (int i = 0; i < 40; ++i) {
        // Forty moves of 0.05 add up to 2. The pusher's right face goes from -1.5 to 0.5 and must
        // carry the ball along.
        target.x += 0.05f;
        rb.MovePosition(target);
        s.Step();
        // Compared exactly: the body has to land on the target and not just near it. The velocity
        // must read zero as well, so the move leaves nothing behind that would carry the body
        // further.
        EXPECT_EQ(rb.position(), target);
        EXPECT_EQ(rb.velocity(), glm::vec2(0.0f));
    }
    EXPECT_FLOAT_EQ(Pos(pusher).x, target.x);
    EXPECT_GT(Pos(ball).x, restX + 0.4f);

    // The angle takes the same queued route, and must arrive in the body and in the transform.
    rb.MoveRotation(30.0f);
    s.Step();
    EXPECT_NEAR(rb.rotation(), 30.0f, 1e-4f);
    EXPECT_NEAR(pusher.transform().eulerAngles().z, 30.0f, 1e-3f);
}

// Moves queued on several bodies land together on the next step, the latest
// target winning; a body that leaves the simulation (or is freed) drops its
// queued move.
TEST(Bodies, QueuedMovesLandOnTheNextStepAndLeavingDropsThem)
{
    PhysicsScene s;
    s.physics.SetGravity({0, 0});
    // Four pins at x = 0, 5, 10 and 15, one for each case: a plain move, a replaced target, a
    // disabled body and a destroyed one.
    std::vector<eng::Rigidbody2D*> pins;
    for (int i = 0; i < 4; ++i) {
        auto& o = s.world.CreateObject("pin");
        o.transform().SetPosition({5.0f * static_cast<float>(i), 0, 0});
        auto& rb = o.AddComponent<eng::Rigidbody2D>();
        rb.SetBodyType(BodyType2D::Kinematic);
        o.AddComponent<eng::BoxCollider2D>().SetSize({1, 1});
        pins.push_back(&rb);
    }
    // Queued in a different order from creation, so the result cannot depend on the two matching.
    pins[2]->MovePosition({10, 3});
    pins[1]->MovePosition({5, 3});
    pins[1]->MovePosition({5, 4});
    pins[0]->MovePosition({0, 3});
    pins[3]->MovePosition({15, 3});
    pins[2]->SetEnabled(false);
    // From here on pins[3] points to a destroyed object and must not be used.
    s.world.DestroyImmediate(&pins[3]->gameObject());
    s.world.RunDestroy();
    s.Step();
    EXPECT_EQ(pins[0]->position(), glm::vec2(0, 3));
    EXPECT_EQ(pins[1]->position(), glm::vec2(5, 4));
    pins[2]->SetEnabled(true);
    s.Step();
    // Still at y = 0: the target (10, 3) was dropped when the body was disabled and does not come
    // back when it is enabled.
    EXPECT_EQ(pins[2]->position(), glm::vec2(10, 0));

    // A later move must work as usual, and pin 1 must stay where its finished move left it.
    pins[0]->MovePosition({1, 3});
    s.Step();
    EXPECT_EQ(pins[0]->position(), glm::vec2(1, 3));
    EXPECT_EQ(pins[1]->position(), glm::vec2(5, 4));
}

// The ways in which a resting contact is disturbed. PrintTo uses the values as indices, so both
// lists must keep the same order.
enum class Reshape { Radius, Scale, EdgePoints };

// GoogleTest finds this by argument type. The names also become the suffixes of the test names
// through PrintToStringParamName, so they must be valid there.
void PrintTo(Reshape value, std::ostream* out)
{
    static const char* const kNames[] = {"Radius", "Scale", "EdgePoints"};
    *out << kNames[static_cast<int>(value)];
}

class InPlaceTest : public ::testing::TestWithParam<Reshape> {};

// Shapes that change size every step keep their resting contact: no exit,
// no second enter, and the ball follows the new size.
TEST_P(InPlaceTest, ResizingKeepsRestingContacts)
{
    PhysicsScene s;
    auto& ground = s.world.CreateObject("ground");
    auto& edge = ground.AddComponent<eng::EdgeCollider2D>();
    edge.SetPoints(std::vector<glm::vec2>{{-5, 0}, {0, 0}, {5, 0}});
    edge.SetEdgeRadius(0.1f);
    // Recording starts before the ball exists, so the first enter event is not missed.
    s.Record(ground);
    // Starts at its resting height: the edge radius of 0.1 plus the ball's radius of 0.5.
    auto& ball = s.Ball("ball", {0.5f, 0.6f});
    auto& circle = *ball.GetComponent<eng::CircleCollider2D>();
    s.Step(60);
    ASSERT_EQ(s.Count("ground:enter:ball"), 1u);
    const float restY = Pos(ball).y;
    EXPECT_NEAR(restY, 0.6f, 0.02f);

    for (int i = 0; i < 50; ++i) {
        // Grows from 1 to 1.196 over the 50 steps, which takes the radius from 0.5 to 0.598.
        const float k = 1.0f + 0.004f * static_cast<float>(i);
        switch (GetParam()) {
            case Reshape::Radius:
                circle.SetRadius(0.5f * k);
                break;
            case Reshape::Scale:
                ball.transform().SetLocalScale({k, k, 1});
                break;
            case Reshape::EdgePoints: {
                // As many points as before: copied into the collider's own
                // storage (nothing allocated) and reshaped in place at the step.
                const std::array<glm::vec2, 3> points{{{-5, 0}, {0, 0.002f * static_cast<float>(i)}, {5, 0}}};
                // Counted right around the call, with the points held in a local array, so only
                // allocations made by SetPoints can show up.
                const long before = pbtest::AllocationCount();
                edge.SetPoints(points);
                EXPECT_EQ(pbtest::AllocationCount() - before, 0) << "step " << i;
                break;
            }
        }
        s.Step();
    }
    // Gives the ball time to settle on the final shape before its height is compared.
    s.Step(20);
    EXPECT_EQ(s.Count("ground:enter:ball"), 1u);
    EXPECT_EQ(s.Count("ground:exit:ball"), 0u);
    // Each way raises the ball by roughly 0.09 to 0.1, so 0.05 shows that it followed the new
    // size.
    EXPECT_GT(Pos(ball).y, restY + 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Ways, InPlaceTest,
                         ::testing::Values(Reshape::Radius, Reshape::Scale, Reshape::EdgePoints),
                         ::testing::PrintToStringParamName());

// A scale of 0 in x leaves the box without width. Its contact must end with an exit event, and
// growing back must give a second enter.
TEST(Bodies, ShrinkingToNothingEndsContactsUntilItGrowsBack)
{
    PhysicsScene s;
    auto& spikes = s.Box("spikes", {0, 0}, {4, 1});
    s.Record(spikes);
    // Without gravity the ball stays where it is while the box is gone. Otherwise it would start
    // to fall through the gap.
    s.Ball("ball", {0, 1.0f}).GetComponent<eng::Rigidbody2D>()->SetGravityScale(0.0f);
    s.Step(2);
    ASSERT_EQ(s.Count("spikes:enter:ball"), 1u);
    spikes.transform().SetLocalScale({0, 1, 1});
    s.Step();
    EXPECT_EQ(s.Count("spikes:exit:ball"), 1u);
    spikes.transform().SetLocalScale({1, 1, 1});
    s.Step(2);
    EXPECT_EQ(s.Count("spikes:enter:ball"), 2u);
}

// PrintTo indexes its names by these values, so the order must match there too.
enum class JointKind { Hinge, Distance, Spring, Fixed };

void PrintTo(JointKind value, std::ostream* out)
{
    static const char* const kNames[] = {"Hinge", "Distance", "Spring", "Fixed"};
    *out << kNames[static_cast<int>(value)];
}

class JointTest : public ::testing::TestWithParam<JointKind> {};

// A body held to a world point by each joint kind keeps (about) its distance
// to the point, and falls freely once the joint is switched off.
TEST_P(JointTest, HoldsToTheWorldUntilSwitchedOff)
{
    PhysicsScene s;
    auto& bob = s.Ball("bob", {2, 0}, 0.25f);
    eng::Joint2D* joint = nullptr;
    switch (GetParam()) {
        case JointKind::Hinge:
            joint = &bob.AddComponent<eng::HingeJoint2D>();
            break;
        case JointKind::Distance:
            joint = &bob.AddComponent<eng::DistanceJoint2D>();
            break;
        case JointKind::Spring: {
            auto& spring = bob.AddComponent<eng::SpringJoint2D>();
            // Stiff and critically damped, so that the spring stays close to its length instead of
            // bouncing.
            spring.SetSpring(20.0f, 1.0f);
            joint = &spring;
            break;
        }
        case JointKind::Fixed:
            joint = &bob.AddComponent<eng::FixedJoint2D>();
            break;
    }
    // Hinge and fixed joints hold two anchor points together, so the anchor is placed on the
    // pivot: 2 to the left of the ball at (2, 0). Distance and spring joints span a gap, so their
    // far end goes to the pivot instead.
    if (GetParam() == JointKind::Hinge || GetParam() == JointKind::Fixed) {
        joint->SetAnchor({-2, 0});  // the world point (0, 0)
    } else {
        joint->SetConnectedAnchor({0, 0});  // a rod from the body's origin to the world's
    }
    EXPECT_TRUE(joint->inSimulation());
    // The largest error over the two seconds counts, so a brief slip fails the test even if the
    // joint recovers.
    float maxError = 0.0f;
    for (int i = 0; i < 100; ++i) {
        s.Step();
        maxError = std::max(maxError, std::abs(glm::length(Pos(bob)) - 2.0f));
    }
    // The spring may stretch while the ball swings, so it is allowed ten times the error of the
    // rigid kinds.
    EXPECT_LT(maxError, GetParam() == JointKind::Spring ? 0.2f : 0.02f);
    // A fixed joint also holds the angle, so the ball stays level where the other kinds let it
    // swing.
    if (GetParam() == JointKind::Fixed) {
        EXPECT_NEAR(Pos(bob).y, 0.0f, 0.02f);
    } else {
        EXPECT_LT(Pos(bob).y, -0.5f);  // it swung down
    }

    joint->SetEnabled(false);
    EXPECT_FALSE(joint->inSimulation());
    s.Step(50);
    // The joint held the ball at 2 from the origin, so passing 3 shows that it really let go.
    EXPECT_GT(glm::length(Pos(bob)), 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JointTest,
                         ::testing::Values(JointKind::Hinge, JointKind::Distance, JointKind::Spring,
                                           JointKind::Fixed),
                         ::testing::PrintToStringParamName());

// A spring whose bodies both turn kinematic (a held end of a hose on its
// spring) leaves them where they are moved, with finite poses.
TEST(Bodies, ASpringBetweenTwoKinematicBodiesStaysFinite)
{
    PhysicsScene s;
    // The two balls start 5 apart, which is the rest length set below, so the spring begins
    // without tension.
    auto& top = s.Ball("top", {0, 4}, 0.25f, BodyType2D::Kinematic);
    auto& end = s.Ball("end", {0, -1}, 0.25f);
    auto& spring = end.AddComponent<eng::SpringJoint2D>();
    spring.SetConnectedBody(top.GetComponent<eng::Rigidbody2D>());
    // Automatic length is switched off so that the distance set next is the one that counts.
    spring.SetAutoConfigureDistance(false);
    spring.SetDistance(5.0f);
    spring.SetSpring(1.5f, 0.7f);
    s.Step(10);
    auto& held = *end.GetComponent<eng::Rigidbody2D>();
    // From here neither body is dynamic, the case for which SpringJoint2D::Build uses a finite
    // maximum length.
    held.SetBodyType(BodyType2D::Kinematic);
    held.SetVelocity({0, 0});
    // The ends are now about 8.06 apart, so the spring is stretched well past 5 and still must not
    // move either of them.
    held.SetPosition({4, -3});
    s.Step(10);
    EXPECT_NEAR(Pos(end).x, 4.0f, 1e-5f);
    EXPECT_NEAR(Pos(end).y, -3.0f, 1e-5f);
    EXPECT_NEAR(Pos(top).y, 4.0f, 1e-5f);
}

TEST(Bodies, HingeMotorAndJointsBetweenBodiesSurviveABodyLeaving)
{
    PhysicsScene s;
    s.physics.SetGravity({0, 0});
    auto& wheel = s.Ball("wheel", {0, 0});
    auto& hinge = wheel.AddComponent<eng::HingeJoint2D>();
    hinge.SetMotor(true, 90.0f, 1000.0f);
    // At 90 degrees per second, fifty steps should give a quarter turn.
    s.Step(50);
    EXPECT_NEAR(hinge.jointAngle(), 90.0f, 2.0f);
    EXPECT_NEAR(Pos(wheel).x, 0.0f, 1e-3f);

    auto& link = s.Ball("link", {3, 0});
    auto& rod = link.AddComponent<eng::DistanceJoint2D>();
    rod.SetConnectedBody(wheel.GetComponent<eng::Rigidbody2D>());
    s.Step();
    EXPECT_TRUE(rod.inSimulation());
    // Takes away the rod's other body. The joint must leave the simulation at once, without
    // waiting for a step.
    wheel.SetActive(false);
    EXPECT_FALSE(rod.inSimulation());
    wheel.SetActive(true);
    s.Step();
    // The rod returns by itself after a step; nothing was called on it to bring it back.
    EXPECT_TRUE(rod.inSimulation());
}

TEST(Bodies, ConcaveOutlinesSplitIntoConvexShapes)
{
    PhysicsScene s;
    auto& o = s.world.CreateObject("L");
    auto& poly = o.AddComponent<eng::PolygonCollider2D>();
    // An L of area 3, clockwise.
    poly.SetPath(0, {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}});
    ASSERT_GE(poly.convexShapes().size(), 2u);
    float area = 0.0f;
    for (const auto& shape : poly.convexShapes()) {
        // Box2D polygons hold at most 8 points by default, so a larger piece could not become one
        // shape.
        ASSERT_LE(shape.size(), 8u);
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const glm::vec2 a = shape[i];
            const glm::vec2 b = shape[(i + 1) % shape.size()];
            const glm::vec2 c = shape[(i + 2) % shape.size()];
            // The cross product of three neighbouring points is positive for a left turn. A piece
            // without right turns is convex and runs counter-clockwise, although the outline was
            // given clockwise.
            EXPECT_GE((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), -1e-6f)
                << "convex, counter-clockwise";
            // Shoelace formula: the terms of a piece add up to its area, and the pieces together
            // must cover the 2 by 2 square less its 1 by 1 notch, which is 3.
            area += 0.5f * (a.x * b.y - a.y * b.x);
        }
    }
    EXPECT_NEAR(area, 3.0f, 1e-5f);
    // One point in each arm of the L, then one in the notch, which must stay empty.
    EXPECT_TRUE(poly.OverlapPoint({0.5f, 1.5f}));
    EXPECT_TRUE(poly.OverlapPoint({1.5f, 0.5f}));
    EXPECT_FALSE(poly.OverlapPoint({1.5f, 1.5f}));

    // Must exist before SetPaths, which logs its warning during the call.
    eng::LogCapture capture;
    // In the first outline the edge from (2, 0) to (0, 1) cuts the one from (0, 0) to (2, 2). The
    // triangle beside it is sound and must survive alone, as SetPaths also discards the L.
    poly.SetPaths({{{0, 0}, {2, 2}, {2, 0}, {0, 1}}, {{3, 0}, {4, 0}, {3, 1}}});
    EXPECT_TRUE(capture.Contains("path 0 is skipped (the outline crosses itself)"));
    EXPECT_EQ(poly.convexShapes().size(), 1u);
    EXPECT_TRUE(poly.OverlapPoint({3.2f, 0.2f}));
}

TEST(Bodies, CopiesOfLiveBodiesKeepTheirMotion)
{
    PhysicsScene s;
    s.physics.SetGravity({0, 0});
    auto& ball = s.Ball("ball", {0, 0});
    ball.GetComponent<eng::Rigidbody2D>()->SetVelocity({3, 1});
    // Puts the velocity into the running simulation before the copy is made, so the copy takes it
    // from a live body.
    s.Step();
    auto& copy = s.world.Instantiate(ball);
    auto* rb = copy.GetComponent<eng::Rigidbody2D>();
    ASSERT_TRUE(rb->inSimulation());
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
    // The copied collider must belong to the copy's own body and not stay tied to the original's.
    EXPECT_NE(copy.GetComponent<eng::CircleCollider2D>()->attachedRigidbody(),
              ball.GetComponent<eng::CircleCollider2D>()->attachedRigidbody());
}

}  // namespace
