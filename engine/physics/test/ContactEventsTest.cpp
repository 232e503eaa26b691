#include "PhysicsScene.h"
#include "eng/physics/CapsuleCollider2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

using eng::BodyType2D;
using pbtest::PhysicsScene;

bool Contains(const std::vector<std::string>& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// A ball falling onto a floor: handlers that destroy and spawn run after the
// step, the dead pair raises no exit, and the spawned body simulates.
TEST(ContactEvents, HandlersMayDestroyAndSpawnAndTheDeadPairRaisesNoExit)
{
    PhysicsScene s;
    auto& floor = s.Box("floor", {0, 0}, {10, 1});
    auto& ball = s.Ball("ball", {0, 2});
    s.Record(ball);
    eng::Handle<eng::SceneObject> spawned;
    s.Record(floor).onEnter = [&](const eng::Collision2D& c) {
        EXPECT_EQ(&c.otherBodyObject(), &ball);
        EXPECT_LT(c.relativeVelocity.y, -1.0f);  // the ball was falling onto the floor
        ASSERT_EQ(c.contacts.size(), 1u);
        EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-4f);  // from the floor toward the ball
        s.world.DestroyImmediate(&c.otherBodyObject());
        spawned = &s.Ball("spawned", {5, 5});
    };
    s.Step(60);

    EXPECT_EQ(s.Count("floor:enter:ball"), 1u);
    EXPECT_FALSE(Contains(s.events, "floor:exit:ball"));
    EXPECT_FALSE(Contains(s.events, "ball:exit:floor"));
    EXPECT_FALSE(Contains(s.events, "floor:stay:ball"));
    ASSERT_TRUE(spawned);
    EXPECT_EQ(s.physics.bodyCount(), 1);
    EXPECT_LT(spawned->transform().position().y, 5.0f);
    EXPECT_EQ(s.physics.touchingPairCount(), 0);
}

// A trigger made of three shapes raises one enter, a stay on every step
// inside and one exit, to the collider's object and to its body's object.
TEST(ContactEvents, TriggerStaysEachStepAndCountsOncePerCollider)
{
    PhysicsScene s;
    s.physics.SetGravity({0, 0});
    auto& fan = s.world.CreateObject("fan");
    auto& capsule = fan.AddComponent<eng::CapsuleCollider2D>();
    capsule.SetSize({3.0f, 1.0f});
    capsule.SetDirection(eng::CapsuleDirection2D::Horizontal);
    capsule.SetTrigger(true);
    s.Record(fan);

    auto& body = s.world.CreateObject("body");
    body.transform().SetPosition({-4, 0, 0});
    body.AddComponent<eng::Rigidbody2D>().SetVelocity({5, 0});
    s.Record(body);
    auto& child = s.world.CreateObject("child", &body.transform());
    child.AddComponent<eng::CircleCollider2D>().SetRadius(0.25f);
    s.Record(child);

    std::vector<std::pair<int, std::string>> fanEvents;
    for (int step = 0; step < 100; ++step) {
        s.events.clear();
        s.Step();
        for (const auto& e : s.events) {
            if (e.starts_with("fan:")) {
                fanEvents.emplace_back(step, e);
            }
        }
        if (step == 40) {
            EXPECT_TRUE(Contains(s.events, "child:tstay:fan"));
            EXPECT_TRUE(Contains(s.events, "body:tstay:fan"));
        }
    }
    ASSERT_GE(fanEvents.size(), 3u);
    EXPECT_EQ(fanEvents.front().second, "fan:tenter:child");
    EXPECT_EQ(fanEvents.back().second, "fan:texit:child");
    for (std::size_t i = 1; i + 1 < fanEvents.size(); ++i) {
        EXPECT_EQ(fanEvents[i].second, "fan:tstay:child");
        EXPECT_EQ(fanEvents[i].first, fanEvents[i - 1].first + 1) << "a stay on every step";
    }
    // Touching from x = -1.75 to 1.75 at 0.1 units per step.
    EXPECT_NEAR(static_cast<double>(fanEvents.size()), 35.0, 2.0);
}

enum class SwitchOff { Object, Collider, Simulated };

void PrintTo(SwitchOff value, std::ostream* out)
{
    static const char* const kNames[] = {"Object", "Collider", "Simulated"};
    *out << kNames[static_cast<int>(value)];
}

class SwitchOffTest : public ::testing::TestWithParam<SwitchOff> {};

// Switching the ball off raises the exits of its contacts (the object is
// already off when they arrive); switching it on raises new enters.
TEST_P(SwitchOffTest, RaisesExitAndEnterAgain)
{
    PhysicsScene s;
    auto& floor = s.Box("floor", {0, 0}, {10, 1});
    s.Record(floor);
    auto& ball = s.Ball("ball", {0, 1.0f});
    s.Step(30);
    ASSERT_EQ(s.Count("floor:enter:ball"), 1u);
    s.Record(ball);

    auto set = [&](bool on) {
        switch (GetParam()) {
            case SwitchOff::Object:
                ball.SetActive(on);
                break;
            case SwitchOff::Collider:
                ball.GetComponent<eng::CircleCollider2D>()->SetEnabled(on);
                break;
            case SwitchOff::Simulated:
                ball.GetComponent<eng::Rigidbody2D>()->SetSimulated(on);
                break;
        }
    };
    s.events.clear();
    set(false);
    s.Step();
    EXPECT_EQ(s.Count("floor:exit:ball"), 1u);
    EXPECT_EQ(s.physics.touchingPairCount(), 0);
    s.Step(5);
    EXPECT_EQ(s.Count("floor:stay:ball"), 0u);

    set(true);
    s.Step(3);
    EXPECT_EQ(s.Count("floor:enter:ball"), 1u);
    EXPECT_EQ(s.Count("ball:enter:floor"), 1u);
    EXPECT_EQ(s.Count("floor:exit:ball"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchOffTest,
                         ::testing::Values(SwitchOff::Object, SwitchOff::Collider, SwitchOff::Simulated),
                         ::testing::PrintToStringParamName());

// A handler that switches off a collider mid-dispatch gets that collider's
// exits in the same dispatch, after the events queued before them.
TEST(ContactEvents, ExitsRaisedInsideADispatchAreDeliveredInIt)
{
    PhysicsScene s;
    auto& floor = s.Box("floor", {0, 0}, {10, 1});
    auto& left = s.Ball("left", {-2, 1.0f});
    s.Ball("right", {2, 1.0f});
    s.Record(floor).onEnter = [&](const eng::Collision2D& c) {
        if (&c.otherBodyObject() == &left) {
            c.otherCollider->SetEnabled(false);
        }
    };
    s.Step(30);
    auto pos = [&](const std::string& e) {
        return std::find(s.events.begin(), s.events.end(), e) - s.events.begin();
    };
    ASSERT_TRUE(Contains(s.events, "floor:exit:left"));
    EXPECT_LT(pos("floor:enter:left"), pos("floor:exit:left"));
    EXPECT_EQ(s.Count("floor:stay:left"), 0u);
    EXPECT_GT(s.Count("floor:stay:right"), 0u);
}

// Ignoring a pair drops its contact at the next step and survives disable
// and enable; layers that do not collide fall through, and a layer change
// at run time refilters at once.
TEST(ContactEvents, PairIgnoreLayerMatrixAndLayerChange)
{
    PhysicsScene s;
    constexpr int kGhost = 8;
    auto& floor = s.Box("floor", {0, 0}, {20, 1});
    s.Record(floor);
    auto& ignored = s.Ball("ignored", {-4, 1.0f});
    auto& ghost = s.Ball("ghost", {0, 1.0f});
    auto& switcher = s.Ball("switcher", {4, 1.0f});
    ghost.SetLayer(kGhost);
    s.physics.SetLayerCollision(0, kGhost, false);
    EXPECT_FALSE(s.physics.GetLayerCollision(kGhost, 0));
    EXPECT_EQ(s.physics.CollisionMask(kGhost) & eng::LayerBit(0), 0u);
    s.Step(40);
    EXPECT_EQ(s.Count("floor:enter:ignored"), 1u);
    EXPECT_EQ(s.Count("floor:enter:ghost"), 0u);
    EXPECT_LT(ghost.transform().position().y, 0.0f);

    auto& ballCollider = *ignored.GetComponent<eng::CircleCollider2D>();
    auto& floorCollider = *floor.GetComponent<eng::BoxCollider2D>();
    s.physics.IgnoreCollision(ballCollider, floorCollider);
    s.Step();
    EXPECT_EQ(s.Count("floor:exit:ignored"), 1u);
    ballCollider.SetEnabled(false);
    ballCollider.SetEnabled(true);
    EXPECT_TRUE(s.physics.IsCollisionIgnored(floorCollider, ballCollider));
    s.Step(30);
    EXPECT_EQ(s.Count("floor:enter:ignored"), 1u);
    EXPECT_LT(ignored.transform().position().y, 0.0f);

    EXPECT_EQ(s.Count("floor:exit:switcher"), 0u);
    switcher.SetLayer(kGhost);
    s.Step();
    EXPECT_EQ(s.Count("floor:exit:switcher"), 1u);
    s.Step(30);
    EXPECT_LT(switcher.transform().position().y, 0.0f);
}

// Overrides enter and exit only, like most game handlers.
class EnterExitCounter : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(EnterExitCounter)
    int enters = 0;
    int exits = 0;
    void OnCollisionEnter2D(const eng::Collision2D&) override { ++enters; }
    void OnCollisionExit2D(const eng::Collision2D&) override { ++exits; }
};

// Stays reach only handlers that override them, and the handler lists follow
// components added, destroyed and replaced between steps, including a
// replacement that leaves the object with as many components as before.
TEST(ContactEvents, HandlerListsFollowComponentChanges)
{
    PhysicsScene s;
    auto& floor = s.Box("floor", {0, 0}, {10, 1});
    auto& ball = s.Ball("ball", {0, 1.0f});
    auto& counter = ball.AddComponent<EnterExitCounter>();
    s.Step(30);
    ASSERT_EQ(s.physics.touchingPairCount(), 1);
    EXPECT_EQ(counter.enters, 1);
    ball.GetComponent<eng::Rigidbody2D>()->WakeUp();  // a resting pair raises no stays

    auto* first = &s.Record(floor);
    s.Step(2);
    EXPECT_EQ(s.Count("floor:stay:ball"), 2u);

    s.world.DestroyImmediate(first);
    s.Step();
    EXPECT_EQ(s.Count("floor:stay:ball"), 2u);
    s.world.RunDestroy();
    ASSERT_EQ(floor.components().size(), 1u);
    std::vector<std::string> second;
    floor.AddComponent<pbtest::ContactRecorder>().log = &second;
    s.Step();
    EXPECT_EQ(second, std::vector<std::string>{"floor:stay:ball"});

    ball.GetComponent<eng::CircleCollider2D>()->SetEnabled(false);
    s.Step();
    EXPECT_EQ(counter.exits, 1);
    EXPECT_EQ(second.back(), "floor:exit:ball");
}

// Handlers without stays that are copied, assigned and destroyed while a pair
// touches leave the stays of the handler that wants them flowing.
TEST(ContactEvents, StaysSurviveHandlerCopiesAndAssignments)
{
    struct Plain : eng::CollisionHandler2D {};
    PhysicsScene s;
    auto& floor = s.Box("floor", {0, 0}, {10, 1});
    auto& ball = s.Ball("ball", {0, 1.0f});
    s.Step(30);
    ball.GetComponent<eng::Rigidbody2D>()->WakeUp();
    s.Record(floor);
    {
        Plain learned;
        learned.OnCollisionStay2D(eng::Collision2D{});
        learned.OnTriggerStay2D(eng::Collision2D{});
        Plain fresh;
        Plain copy(learned);
        copy = fresh;
    }
    s.Step(3);
    EXPECT_EQ(s.Count("floor:stay:ball"), 3u);
}

// A pair whose bodies have both fallen asleep raises no stays (Box2D does
// not update its contact); they resume when a body wakes, with no new enter.
TEST(ContactEvents, APairAtRestRaisesNoStaysUntilABodyWakes)
{
    PhysicsScene s;
    auto& floor = s.Box("floor", {0, 0}, {10, 1});
    auto& ball = s.Ball("ball", {0, 1.0f});
    auto& rb = *ball.GetComponent<eng::Rigidbody2D>();
    s.Record(floor);
    s.Step(3);
    EXPECT_EQ(s.Count("floor:stay:ball"), 2u);
    int steps = 0;
    while (rb.IsAwake() && steps < 500) {
        s.Step();
        ++steps;
    }
    ASSERT_FALSE(rb.IsAwake());
    const std::size_t resting = s.Count("floor:stay:ball");
    s.Step(20);
    EXPECT_EQ(s.Count("floor:stay:ball"), resting);

    rb.WakeUp();
    s.Step(2);
    EXPECT_EQ(s.Count("floor:stay:ball"), resting + 2);
    EXPECT_EQ(s.Count("floor:enter:ball"), 1u);
    EXPECT_EQ(s.physics.touchingPairCount(), 1);
}

}  // namespace

enum class TriggerCase { BodyAsleepWhenTheTriggerComesOn, ColliderOffInsideAsleep };

void PrintTo(TriggerCase value, std::ostream* out)
{
    static const char* const kNames[] = {"BodyAsleepWhenTheTriggerComesOn", "ColliderOffInsideAsleep"};
    *out << kNames[static_cast<int>(value)];
}

class TriggerSwitchTest : public ::testing::TestWithParam<TriggerCase> {};

// A trigger switched on over a resting (even sleeping) body raises its
// enter at the next step; a collider switched off inside a trigger raises
// the exit, to both sides.
TEST_P(TriggerSwitchTest, SwitchingInsideATriggerRaisesEnterAndExit)
{
    PhysicsScene s;
    auto& floor = s.Box("floor", {0, 0}, {10, 1});
    auto& zone = s.world.CreateObject("zone");
    zone.transform().SetPosition({0, 1.5f, 0});
    auto& box = zone.AddComponent<eng::BoxCollider2D>();
    box.SetSize({3, 2});
    box.SetTrigger(true);
    s.Record(zone);
    (void)floor;
    auto& ball = s.Ball("ball", {0, 1.0f});
    s.Record(ball);
    auto& body = *ball.GetComponent<eng::Rigidbody2D>();
    const bool startOff = GetParam() == TriggerCase::BodyAsleepWhenTheTriggerComesOn;
    if (startOff) {
        box.SetEnabled(false);
    }
    s.Step(200);  // the ball comes to rest on the floor and falls asleep
    ASSERT_FALSE(body.IsAwake());
    s.events.clear();
    if (startOff) {
        box.SetEnabled(true);
        s.Step();
        EXPECT_EQ(s.Count("zone:tenter:ball"), 1u);
        EXPECT_EQ(s.Count("ball:tenter:zone"), 1u);
    } else {
        ball.GetComponent<eng::CircleCollider2D>()->SetEnabled(false);
        s.Step();
        EXPECT_EQ(s.Count("zone:texit:ball"), 1u);
        EXPECT_EQ(s.Count("ball:texit:zone"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerSwitchTest,
                         ::testing::Values(TriggerCase::BodyAsleepWhenTheTriggerComesOn,
                                           TriggerCase::ColliderOffInsideAsleep),
                         ::testing::PrintToStringParamName());
