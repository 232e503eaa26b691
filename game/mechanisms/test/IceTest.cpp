/*
 * Checks the ice mechanisms and the electric discharger against frame counts and exact sizes. Most
 * tests build their objects in code, with gravity off, and call the trigger, collision or blast
 * handlers directly, so that the handler under test causes the change. Frames() then advances time
 * in steps of 0.02 s for whatever develops later: growing, melting, releasing balls, charging. The
 * last test loads a level with gravity on and lets the physics make the contacts itself.
 */
#include "MechanismFixture.h"
#include "MechanismTestRig.h"

#include "game/mechanisms/ice/Ice.h"

#include "eng/physics/Collision2D.h"
#include "eng/physics/Physics2D.h"

#include <cmath>

namespace {

using namespace Game::Mechanisms;
using Game::Map::MapTools;

class IceTest : public pbtest::MechanismTestRig {
protected:
    // Without gravity a ball stays where a test puts it, however many frames run. A test that
    // needs falling has to switch gravity on itself.
    IceTest() { eng::Physics2D::Main().SetGravity({0.0f, 0.0f}); }

    // An ice zone whose coat grows 0.5 -> 1.5 in 1 s and melts back in 2 s.
    IceZone& MakeZone(float endGrow = 1.5f)
    {
        eng::SceneObject& coat = world().CreateObject("Coat");
        // Switched off before the effect is added, so the coat does not run by itself while its
        // sizes and durations are being set.
        coat.SetActive(false);
        auto& effect = coat.AddComponent<IceZoneEffect>();
        effect.startSize = glm::vec3(0.5f);
        effect.endGrowSize = glm::vec3(endGrow);
        effect.endMeltSize = glm::vec3(0.5f);
        effect.growDuration = 1.0f;
        effect.freezeDuration = 2.0f;
        effect.velocityDump = 3.0f;
        eng::SceneObject& o = world().CreateObject("Zone");
        auto& zone = o.AddComponent<IceZone>();
        zone.ballEffect = eng::Handle<IceZoneEffect>(&effect);
        return zone;
    }
    // Builds the contact by hand from the ball's own collider and body, so a test can enter or
    // leave a zone at a chosen frame without moving the ball.
    eng::Collision2D With(BallObject& ball)
    {
        eng::Collision2D c;
        c.otherCollider = ball.Collider();
        c.otherRigidbody = ball.BallRigidbody();
        return c;
    }
    // The sizes set in MakeZone are the same on every axis, so x stands for the whole scale.
    static float Scale(IceZoneEffect& coat) { return coat.transform().localScale().x; }
};

TEST_F(IceTest, ACoatGrowsMeltsAndResumesFromItsSize)
{
    IceZone& zone = MakeZone();
    BallObject& ball = MakeBall("Ball", 0.0f, 0.0f, BallObject::BallState::ACTIVE);
    zone.OnTriggerEnter2D(With(ball));
    IceZoneEffect* coat = ball.gameObject().GetComponentInChildren<IceZoneEffect>();
    ASSERT_NE(coat, nullptr);
    EXPECT_FLOAT_EQ(ball.BallRigidbody()->linearDrag(), 3.0f);
    // 25 frames are 0.5 s of the 1 s growth from 0.5 to 1.5, which gives 1.0. One frame adds 0.02,
    // so the tolerance allows for being one step off.
    Frames(25);  // half the growth
    EXPECT_NEAR(Scale(*coat), 1.0f, 0.021f);
    zone.OnTriggerExit2D(With(ball));
    EXPECT_FLOAT_EQ(ball.BallRigidbody()->linearDrag(), 0.0f);
    // The melt takes its full 2 s from the size reached, not from the full size: 1.0 down to 0.5,
    // so 0.75 after 1 s.
    Frames(50);  // half the melt
    EXPECT_NEAR(Scale(*coat), 0.75f, 0.02f);
    zone.OnTriggerEnter2D(With(ball));  // the same coat again, growing from 0.75 in 0.75 s
    EXPECT_EQ(ball.gameObject().GetComponentsInChildren<IceZoneEffect>().size(), 1u);
    // 37 frames are 0.74 s, just short of the 0.75 s needed; two more make 0.78 s, and the size
    // must then stop at 1.5.
    Frames(37);
    EXPECT_LT(Scale(*coat), 1.5f);
    Frames(2);
    EXPECT_NEAR(Scale(*coat), 1.5f, 1e-5f);
}

TEST_F(IceTest, AnIcedBallSurvivesOneBlastAndAFlatCoatDoesNotDivideByZero)
{
    IceZone& zone = MakeZone();
    BallObject& ball = MakeBall("Ball", 0.0f, 0.0f, BallObject::BallState::ACTIVE);
    zone.OnTriggerEnter2D(With(ball));
    // The first blast only costs the ball its coat, and the zone's drag goes with it. The second
    // finds no coat and removes the ball.
    ball.Explode();
    EXPECT_TRUE(ball.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(ball.BallRigidbody()->linearDrag(), 0.0f);
    ball.Explode();
    EXPECT_FALSE(ball.gameObject().activeSelf());
    // The zone and ball above must not be used after this; the second half makes its own.
    world().Clear();

    IceZone& flat = MakeZone(0.5f);  // endGrowSize.x == startSize.x
    BallObject& other = MakeBall("Other", 0.0f, 0.0f, BallObject::BallState::ACTIVE);
    flat.OnTriggerEnter2D(With(other));
    Frames(5);
    IceZoneEffect* coat = other.gameObject().GetComponentInChildren<IceZoneEffect>();
    ASSERT_NE(coat, nullptr);
    EXPECT_TRUE(std::isfinite(Scale(*coat)));
    EXPECT_FLOAT_EQ(Scale(*coat), 0.5f);
}

TEST_F(IceTest, AnIcicleCountsDistinctObjectsAndABlastBreaksItAtOnce)
{
    BallObject& templ = MakeBall("Template", 50.0f, 50.0f, BallObject::BallState::ACTIVE);
    templ.gameObject().SetActive(false);
    auto makeIcicle = [&](float x) -> Icicle& {
        eng::SceneObject& o = MakeWall("Icicle", {x, 0.0f}, {1.0f, 0.3f}, Layers::DefaultLayer);
        eng::SceneObject& v = world().CreateObject("View", &o.transform());
        auto& view = v.AddComponent<IcicleView>();
        view.center = eng::Handle<eng::SceneObject>(&o);
        auto& icicle = o.AddComponent<Icicle>();
        icicle.view = eng::Handle<IcicleView>(&view);
        icicle.spawnCenter = eng::Handle<eng::SceneObject>(&o);
        icicle.collider = eng::Handle<eng::Collider2D>(o.GetComponent<eng::Collider2D>());
        icicle.ballTemplate = eng::Handle<BallObject>(&templ);
        icicle.totalLifes = 3;
        icicle.spawnBalls = 4;
        return icicle;
    };
    Icicle& icicle = makeIcicle(0.0f);
    BallObject& a = MakeBall("A", 0.0f, 3.0f, BallObject::BallState::ACTIVE);
    BallObject& grey = MakeBall("Grey", 1.0f, 3.0f, BallObject::BallState::NON_ACTIVE);
    Frames(1);
    eng::Collision2D hit;
    hit.otherCollider = a.Collider();
    hit.otherRigidbody = a.BallRigidbody();
    // The same ball hitting five times counts as one object, so the lives go from 3 to 2 only.
    for (int i = 0; i < 5; ++i) {
        icicle.OnCollisionEnter2D(hit);
    }
    EXPECT_FALSE(icicle.isBroken);
    EXPECT_EQ(icicle.lifes, 2);
    hit.otherCollider = grey.Collider();
    hit.otherRigidbody = grey.BallRigidbody();
    icicle.OnCollisionEnter2D(hit);
    eng::SceneObject& drop = world().CreateObject("Drop");
    drop.SetLayer(Layers::WaterLayer);
    // The drop has a collider but no body, so it must be counted without one. It is the third
    // distinct object after the active and the grey ball, and takes the last life.
    hit.otherCollider = &drop.AddComponent<eng::CircleCollider2D>();
    hit.otherRigidbody = nullptr;
    icicle.OnCollisionEnter2D(hit);
    EXPECT_TRUE(icicle.isBroken);
    EXPECT_FALSE(icicle.view->gameObject().activeSelf());
    EXPECT_FALSE(icicle.collider->enabled());
    // The view and collider go at once, but the balls wait for the next frame. The list holds
    // neither the template nor the two balls made above, so the 4 that follow are spawnBalls.
    EXPECT_TRUE(MapTools::GetBalls().empty());
    Frames(1);  // released a frame later
    EXPECT_EQ(MapTools::GetBalls().size(), 4u);

    Icicle& second = makeIcicle(10.0f);
    Frames(1);
    // The blast reaches the view, which passes it on to its icicle; all three lives go at once
    // instead of one.
    second.view->Explode();
    EXPECT_TRUE(second.isBroken);
    EXPECT_EQ(second.lifes, 0);
}

TEST_F(IceTest, TheDischargerCyclesAndKillsOnlyActiveBallsWhileCharged)
{
    eng::SceneObject& o = MakeWall("Discharger", {0.0f, 0.0f}, {2.0f, 2.0f}, Layers::DefaultLayer, true);
    auto* charge = o.GetComponent<eng::Collider2D>();
    charge->SetEnabled(false);
    eng::SceneObject& beam = world().CreateObject("Beam");
    beam.SetActive(false);
    auto& discharger = o.AddComponent<ElectricDischarger>();
    discharger.chargeCollider = eng::Handle<eng::Collider2D>(charge);
    discharger.ObjectsToToggle = {eng::Handle<eng::SceneObject>(&beam)};
    BallObject& ball = MakeBall("Ball", 0.0f, 0.0f, BallObject::BallState::ACTIVE);
    BallObject& grey = MakeBall("Grey", 0.5f, 0.0f, BallObject::BallState::NON_ACTIVE_SIMULATED);
    struct Mark {
        int frame;
        bool preparing;
        bool active;
    };
    // Frames of 0.02 s: warning at 1.5 s, discharge 2..3 s, warning 4.5 s, discharge 5 s.
    // (Marks a frame or two off each switch: frame times add up in floats.)
    const Mark marks[] = {{74, false, false}, {77, true, false},   {98, true, false},   {102, true, true},
                          {148, true, true},  {153, false, false}, {222, false, false}, {228, true, false},
                          {248, true, false}, {254, true, true}};
    int frame = 0;
    for (const Mark& m : marks) {
        // Marks hold absolute frame numbers, so only the difference is run: from 74 to 77 is 3
        // frames, across the switch at 75.
        Frames(m.frame - frame);
        frame = m.frame;
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        // The warning flag stays set through the discharge and clears with it, while the collider
        // and beam follow the active flag alone.
        EXPECT_EQ(discharger.isPrepearing, m.preparing);
        EXPECT_EQ(discharger.isActive, m.active);
        EXPECT_EQ(charge->enabled(), m.active);
        EXPECT_EQ(beam.activeSelf(), m.active);
        if (frame == 98) {
            EXPECT_TRUE(ball.gameObject().activeSelf());  // in the field all through the pause
            // A body at rest sleeps, and a sleeping body starts no contact with
            // a collider switched on around it: keep this one awake.
            ball.BallRigidbody()->WakeUp();
            grey.BallRigidbody()->WakeUp();
        }
        if (frame == 148) {
            EXPECT_FALSE(ball.gameObject().activeSelf());  // the discharge found it there
            EXPECT_TRUE(grey.gameObject().activeSelf());
        }
    }
}

// The fixture level: a ball falls through an ice zone, is coated, and breaks
// the icicle below, which releases two balls.
TEST_F(IceTest, FixtureLevelTheCoatedBallBreaksTheIcicle)
{
    eng::Physics2D::Main().SetGravity({0.0f, -9.81f});
    pbtest::KeptLevel prefab;
    eng::SceneObject* level = pbtest::LoadFixtureLevel(world(), "ice_level.json", prefab);
    ASSERT_NE(level, nullptr);
    eng::SceneObject* ball = pbtest::FindNamed(*level, "Ball");
    auto* icicle = pbtest::FindNamed(*level, "Icicle")->GetComponent<Icicle>();
    Frames(60);
    IceZoneEffect* coat = ball->GetComponentInChildren<IceZoneEffect>();
    ASSERT_NE(coat, nullptr);
    EXPECT_FALSE(coat->InIceZone());  // fell through; melting now
    EXPECT_FALSE(coat->ShouldFloatInLiquids());
    EXPECT_TRUE(icicle->isBroken);
    EXPECT_EQ(MapTools::GetBalls().size(), 2u);
}

}  // namespace
