/*
 * Builds buttons, pins, time-lapse zones and light bulbs by hand in the rig's world, then steps
 * frames and checks what falling balls and scripted taps do to them. A mechanism takes up its
 * wiring while frames run, so the tests fill in handles and flags first, step, and only then look.
 * MakePin and MakeButton work as a pair: the pin's object goes into the button's list, and a ball
 * landing on the pad pulls it. The time-lapse tests also change engine-wide state (time scale,
 * fixed step, gravity), which has to be back to normal when they end.
 */
#include "PointerRig.h"

#include "game/core/GameplayEvents.h"
#include "game/mechanisms/buttons/LightBulb.h"
#include "game/mechanisms/buttons/MechanicButton.h"
#include "game/mechanisms/buttons/Mechanic_TimeLapse.h"
#include "game/mechanisms/pins/PinObject.h"

#include "eng/physics/EdgeCollider2D.h"
#include "eng/render/Material.h"

#include <glm/gtc/quaternion.hpp>

namespace {

using Game::Mechanisms::LightBulb;
using Game::Mechanisms::Mechanic_TimeLapse;
using Game::Mechanisms::MechanicButton;
using Game::Mechanisms::PinObject;

class ButtonsAndTimeLapseTest : public pbtest::PointerRig {
protected:
    // Builds a pin lying on its side, centred on x = 0. The turn by -90 degrees about z lays the
    // 4-unit local y axis along world x, so the 2D box covers x from -2 to 2 and only 0.15 above
    // and below y. The body is kinematic, so gravity and resting balls do not move it.
    PinObject& MakePin(float y)
    {
        eng::SceneObject& o = world().CreateObject("Pin");
        o.transform().SetPosition({0.0f, y, 0.0f});
        o.transform().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1)));
        o.SetLayer(Layers::KeyLayer);
        o.AddComponent<eng::Rigidbody2D>().SetBodyType(eng::BodyType2D::Kinematic);
        o.AddComponent<eng::BoxCollider2D>().SetSize({0.3f, 4.0f});
        // Touch uses its own 3D box, twice as thick as the 2D one that holds the balls (0.6
        // against 0.3). Switching it off stops taps without letting balls through.
        auto& touch = o.AddComponent<eng::BoxCollider3D>();
        touch.SetSize({0.6f, 4.0f, 1.0f});
        auto& pin = o.AddComponent<PinObject>();
        pin.touchCollider = eng::Handle<eng::Collider3D>(&touch);
        return pin;
    }
    // A trigger pad under a chute: balls dropped at x fall onto it.
    MechanicButton& MakeButton(float x, float y, bool oneTime, std::vector<eng::SceneObject*> driven)
    {
        eng::SceneObject& pad = MakeWall("Button", {x, y}, {2.0f, 0.5f}, Layers::DefaultLayer, true);
        // The cap is a child with its own renderer, because the pad carries the trigger and the
        // button component.
        eng::SceneObject& cap = world().CreateObject("Cap", &pad.transform());
        auto& capRenderer = cap.AddComponent<eng::MeshRenderer>();
        auto& button = pad.AddComponent<MechanicButton>();
        button.isOneTime = oneTime;
        button.buttonRenderer = eng::Handle<eng::MeshRenderer>(&capRenderer);
        for (eng::SceneObject* o : driven) {
            button.mechanics.emplace_back(o);
        }
        return button;
    }
};

TEST_F(ButtonsAndTimeLapseTest, ABallOnTheButtonPullsTheButtonDrivenPinWhichNoTapMoves)
{
    PinObject& pin = MakePin(-6.0f);
    // The pin's upper edge is at -6 + 0.15 = -5.85, so this ball starts just above it and settles
    // there. It can only get well below -6 once the pin is gone.
    BallObject& held = MakeBall("Held", 0.0f, -5.4f, BallObject::BallState::ACTIVE);
    held.transform().SetLocalScale(glm::vec3(0.5f));
    world().CreateObject("Nothing");  // an entry with no mechanism: logged and skipped
    MechanicButton& button = MakeButton(4.0f, 0.0f, true, {&pin.gameObject(), world().Find("Nothing")});
    Frames(2);
    EXPECT_FALSE(pin.touchCollider->enabled());  // button-driven from the start

    // The point lies inside the pin's touch box (x from -2 to 2, y from -6.3 to -5.7), so the tap
    // fails because the collider is off and not because it misses.
    script.TapWorld(camera, {0.5f, -6.0f, 0.0f});  // the player cannot pull it
    RunScript();
    EXPECT_FALSE(pin.IsMove());

    // Dropped at x = 4 over the pad, clear of the pin, which ends at x = 2: only the button can
    // link this ball to the pin's move.
    BallObject& rolling = MakeBall("Rolling", 4.0f, 2.0f, BallObject::BallState::ACTIVE);
    rolling.transform().SetLocalScale(glm::vec3(0.5f));
    ASSERT_TRUE(RunUntil([&] { return button.IsActivated(); }, 100));
    EXPECT_TRUE(pin.IsMove());
    Frames(60);
    EXPECT_LT(held.transform().position().y, -8.0f);  // freed by the pull

    // One-time: a second ball changes nothing more.
    int inputs = 0;
    // Subscribed only after the first activation, so whatever that raised is not counted. The
    // lambda refers to a local counter, so it must be unsubscribed before the test returns.
    const auto sub = Events::GameplayEvents::GameplayEvents::OnPlayerInput().Subscribe([&] { ++inputs; });
    MakeBall("Second", 4.0f, 2.0f, BallObject::BallState::ACTIVE).transform().SetLocalScale(glm::vec3(0.5f));
    Frames(60);
    Events::GameplayEvents::GameplayEvents::OnPlayerInput().Unsubscribe(sub);
    EXPECT_EQ(inputs, 0);
}

// Two zones are armed and each gets its own ball at about the same moment. Only one may run, since
// both would drive the same global clock.
TEST_F(ButtonsAndTimeLapseTest, TheTimeLapseSlowsTheClockAndTheStepThenRestoresThem)
{
    eng::SceneObject& clock = MakeWall("Clock", {0.0f, 0.0f}, {2.0f, 2.0f}, Layers::DefaultLayer, true);
    auto& lapse = clock.AddComponent<Mechanic_TimeLapse>();
    eng::SceneObject& other = MakeWall("OtherClock", {6.0f, 0.0f}, {2.0f, 2.0f}, Layers::DefaultLayer, true);
    auto& second = other.AddComponent<Mechanic_TimeLapse>();
    std::vector<float> progress;
    const auto sub =
        Mechanic_TimeLapse::OnChangeTimeLapse().Subscribe([&](float p) { progress.push_back(p); });
    Frames(1);
    // Without gravity the balls keep their speed of 20, which is 0.4 units per 0.02 s step. From y
    // = 3 to the zone's top edge at y = 1 takes about 5 steps, well inside the 50 allowed.
    eng::Physics2D::Main().SetGravity({0, 0});
    BallObject& ball = MakeBall("Ball", 0.0f, 3.0f, BallObject::BallState::ACTIVE);
    ball.BallRigidbody()->SetVelocity({0.0f, -20.0f});
    BallObject& late = MakeBall("Late", 6.0f, 3.0f, BallObject::BallState::ACTIVE);
    late.BallRigidbody()->SetVelocity({0.0f, -20.0f});
    ASSERT_TRUE(RunUntil([&] { return lapse.TimeLapseActive(); }, 50));
    EXPECT_TRUE(Mechanic_TimeLapse::IsActiveOne());

    // The 1 s transition counts physics steps of 0.02 s of real time.
    int frames = 0;
    // The exact comparison relies on the transition ending on the target value itself. The cap of
    // 80 keeps the loop finite if it never does.
    while (eng::Time::timeScale != 0.1f && frames < 80) {
        Frames(1);
        ++frames;
    }
    // 1 s / 0.02 s = 50 frames, with some slack on both sides. A transition timed on the slowed
    // clock would take longer.
    EXPECT_GE(frames, 45);
    EXPECT_LE(frames, 60);
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 0.1f);
    // The fixed step shrinks with the scale, 0.02 * 0.1 = 0.002, so physics still steps as often
    // per real second and slow motion stays smooth.
    EXPECT_NEAR(eng::Time::fixedDeltaTime, 0.002f, 1e-6f);
    EXPECT_FALSE(second.TimeLapseActive());  // its ball came while the first ran: it stays armed
    // Progress is reported as 1 at full slow-down and 0 at normal speed.
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);

    Frames(250);  // the 5 s hold
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 0.1f);
    Frames(60);  // the 1 s way back and a little more
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 1.0f);
    EXPECT_NEAR(eng::Time::fixedDeltaTime, 0.02f, 1e-7f);
    EXPECT_FALSE(Mechanic_TimeLapse::IsActiveOne());
    EXPECT_FLOAT_EQ(progress.back(), 0.0f);
    // The handler writes to a local vector and gravity is shared by the whole process, so both are
    // undone here for the tests that follow.
    Mechanic_TimeLapse::OnChangeTimeLapse().Unsubscribe(sub);
    eng::Physics2D::Main().SetGravity({0, -9.81f});
}

// Destroying the zone during its hold must restore the clock, because nothing else is left to do
// it.
TEST_F(ButtonsAndTimeLapseTest, LeavingTheLevelWhileSlowedRestoresNormalTime)
{
    eng::SceneObject& clock = MakeWall("Clock", {0.0f, 0.0f}, {2.0f, 2.0f}, Layers::DefaultLayer, true);
    clock.AddComponent<Mechanic_TimeLapse>();
    Frames(1);
    // Placed in the middle of the zone, so it triggers without having to fall in.
    MakeBall("Ball", 0.0f, 0.0f, BallObject::BallState::ACTIVE);
    // 80 frames are 1.6 s: past the 1 s transition but well short of the end of the 5 s hold.
    Frames(80);
    ASSERT_LT(eng::Time::timeScale, 0.2f);
    // The destruction takes effect inside the call, so the clock is checked before another frame
    // runs. The frames afterwards show that no leftover step slows it again.
    world().DestroyImmediate(&clock);
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 1.0f);
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime, 0.02f);
    EXPECT_FALSE(Mechanic_TimeLapse::IsActiveOne());
    Frames(5);
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 1.0f);
}

TEST_F(ButtonsAndTimeLapseTest, GetCenterFindsTheHalfwayPointAlongThePolyline)
{
    struct Case {
        std::vector<glm::vec2> points;
        glm::vec3 center;
    };
    // Halfway is measured by length, not by averaging the points. The bent line is 1 + 3 = 4 long,
    // so its middle is 2 along: 1 on the first leg and 1 up the second, giving (1, 1). A single
    // point is its own centre, and an empty list gives the origin.
    for (const Case& c : {Case{{{0, 0}, {4, 0}}, {2, 0, 0}}, Case{{{0, 0}, {1, 0}, {1, 3}}, {1, 1, 0}},
                          Case{{{2, 5}}, {2, 5, 0}}, Case{{}, {0, 0, 0}}}) {
        const glm::vec3 got = LightBulb::GetCenter(c.points);
        EXPECT_NEAR(got.x, c.center.x, 1e-5f);
        EXPECT_NEAR(got.y, c.center.y, 1e-5f);
    }
}

TEST_F(ButtonsAndTimeLapseTest, AnInvertedBulbTurnsItsSolidPlanksToGhostsOnAnyBallAfterItsSetUp)
{
    eng::SceneObject& plank = MakeWall("Plank", {0.0f, -2.0f}, {4.0f, 0.3f}, Layers::DefaultLayer);
    auto& look = plank.AddComponent<eng::MeshRenderer>();
    // The plank is tinted and opaque while the ghost material is white with alpha 0.3, so the
    // final colour shows which material supplied the tint and which the alpha.
    auto solid = std::make_shared<eng::Material>(nullptr);
    solid->SetColor("_LightColor", eng::Color(0.9f, 0.8f, 0.7f, 1.0f));
    look.SetSharedMaterial(solid);
    eng::SceneObject& bulbObject = MakeWall("Bulb", {0.0f, 3.0f}, {1.0f, 1.0f}, Layers::DefaultLayer);
    auto& bulb = bulbObject.AddComponent<LightBulb>();
    bulb.invert = true;
    bulb.plank = eng::Handle<eng::SceneObject>(&plank);
    bulb.transperant = std::make_shared<eng::Material>(nullptr);
    bulb.transperant->SetColor("_LightColor", eng::Color(1, 1, 1, 0.3f));
    Frames(10);  // 0.2 s of real time: not set up yet
    EXPECT_FALSE(bulb.IsSetUp());
    // 18 frames in all make 0.36 s, so the set-up delay ends somewhere between 0.2 s and 0.36 s.
    Frames(8);
    ASSERT_TRUE(bulb.IsSetUp());
    EXPECT_TRUE(bulb.PlanksSolid());
    EXPECT_TRUE(plank.GetComponent<eng::BoxCollider2D>()->enabled());

    // A grey ball is used because the bulb must react to inactive balls too. It is created after
    // the set-up, above the bulb's top edge at y = 3.5.
    BallObject& grey = MakeBall("Grey", 0.0f, 4.2f, BallObject::BallState::NON_ACTIVE_SIMULATED);
    grey.transform().SetLocalScale(glm::vec3(0.5f));
    const bool switched = RunUntil([&] { return !bulb.PlanksSolid(); }, 60);
    ASSERT_TRUE(switched) << grey.transform().position().y << " active " << grey.gameObject().activeSelf();
    EXPECT_FALSE(plank.GetComponent<eng::BoxCollider2D>()->enabled());
    EXPECT_FALSE(look.castShadows);
    const eng::Color ghost = look.sharedMaterial()->GetColor("_LightColor");
    EXPECT_NEAR(ghost.r, 0.9f, 1e-5f);  // the plank's colour ...
    EXPECT_NEAR(ghost.a, 0.3f, 1e-5f);  // ... with the ghost's transparency
}

TEST_F(ButtonsAndTimeLapseTest, ABulbLeftBeforeItsDelayEndsRunsNothing)
{
    eng::SceneObject& plank = MakeWall("Plank", {0.0f, -2.0f}, {4.0f, 0.3f}, Layers::DefaultLayer);
    eng::SceneObject& bulbObject = world().CreateObject("Bulb");
    auto& bulb = bulbObject.AddComponent<LightBulb>();
    bulb.plank = eng::Handle<eng::SceneObject>(&plank);
    // 0.1 s is still inside the set-up delay. The 30 frames after the bulb is destroyed go well
    // past it, so a set-up still pending would have run by then.
    Frames(5);
    world().DestroyImmediate(&bulbObject);
    Frames(30);
    EXPECT_TRUE(plank.GetComponent<eng::BoxCollider2D>()->enabled());  // untouched: the set-up never ran
}

}  // namespace
