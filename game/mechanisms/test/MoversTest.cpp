/*
 * Checks the parts of a level that move: tubes and groups turned by a press, a flap, a mill and
 * several movers that run on a clock. A test builds kinematic bars, attaches the component,
 * presses it or lets it run, and compares angles and positions after a counted number of frames.
 * Each frame is 0.02 s, so 50 frames make one second, and the expected values follow from that.
 * The fixture also counts player inputs and camera pauses and resumes through the game's events.
 * The last test plays a scripted tap on a loaded level.
 */
#include "MechanismFixture.h"
#include "PointerRig.h"

#include "game/core/GameplayEvents.h"
#include "game/core/MapEvents.h"
#include "game/mechanisms/AngleMath.h"
#include "game/mechanisms/movers/Movers.h"
#include "game/mechanisms/movers/Rotators.h"

#include "eng/physics/BoxCollider3D.h"
#include "eng/render/Material.h"

#include <glm/gtc/quaternion.hpp>

namespace {

using namespace Game::Mechanisms;

class MoversTest : public pbtest::PointerRig {
protected:
    MoversTest()
    {
        m_input = Events::GameplayEvents::GameplayEvents::OnPlayerInput().Subscribe([this] { ++inputs; });
        // One event carries both directions: true asks the camera to hold still, false lets it go
        // again.
        m_pause = Events::MapEvents::MapEvents::OnPauseCameraMove().Subscribe(
            [this](bool on) { (on ? pauses : resumes) += 1; });
    }
    // The handlers capture this and the events are reached statically, so both must be
    // unsubscribed before the fixture is destroyed, or a later event would call into a dead
    // object.
    ~MoversTest() override
    {
        Events::GameplayEvents::GameplayEvents::OnPlayerInput().Unsubscribe(m_input);
        Events::MapEvents::MapEvents::OnPauseCameraMove().Unsubscribe(m_pause);
    }

    // The body is kinematic, so gravity and contacts do not move it and a change in its pose comes
    // from the component under test.
    eng::Rigidbody2D& MakeBar(const std::string& name, glm::vec2 at, float angle = 0.0f)
    {
        eng::SceneObject& o = world().CreateObject(name);
        o.transform().SetPosition({at.x, at.y, 0.0f});
        o.transform().SetRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
        auto& body = o.AddComponent<eng::Rigidbody2D>();
        body.SetBodyType(eng::BodyType2D::Kinematic);
        o.AddComponent<eng::BoxCollider2D>().SetSize({2.0f, 0.2f});
        return body;
    }
    TubeRotatingObject& MakeTube(bool switcher)
    {
        eng::Rigidbody2D& body = MakeBar("Tube", {0, 0});
        auto& tube = body.gameObject().AddComponent<TubeRotatingObject>();
        tube.body = eng::Handle<eng::Rigidbody2D>(&body);
        tube.isSwitcherMode = switcher;
        // Gives the tube one frame to start up before a test presses it.
        Frames(1);
        return tube;
    }

    int inputs = 0;
    int pauses = 0;
    int resumes = 0;

private:
    std::uint64_t m_input = 0;
    std::uint64_t m_pause = 0;
};

TEST_F(MoversTest, AStepTubeTurnsNinetyDegreesInASecondAndIgnoresPressesMeanwhile)
{
    TubeRotatingObject& tube = MakeTube(false);
    tube.Press();
    Frames(25);
    // 25 frames are half of the one-second turn, so half of 90 degrees.
    EXPECT_NEAR(tube.body->rotation(), 45.0f, 0.01f);  // linear in time
    tube.Press();                                      // ignored, but still a player input
    EXPECT_EQ(inputs, 2);
    // The ignored press also asks for a camera pause, so both presses count here.
    EXPECT_EQ(pauses, 2);
    Frames(25);
    EXPECT_NEAR(tube.body->rotation(), 90.0f, 0.01f);
    Frames(1);  // the timer's last float crumb
    EXPECT_FALSE(tube.isActive);
    tube.Activate();  // a button press: press and release at once
    // The two plain presses were never released; the one resume comes from Activate, which does
    // both.
    EXPECT_EQ(resumes, 1);
    // 50 frames for the full second and one more for the rounding remainder of the timer.
    Frames(51);
    EXPECT_NEAR(tube.currentAngle, 180.0f, 1e-4f);  // steps add up without wrapping
}

TEST_F(MoversTest, ASwitcherTubeReversesFromWhereItIs)
{
    TubeRotatingObject& tube = MakeTube(true);
    tube.Press();
    Frames(25);
    EXPECT_NEAR(tube.body->rotation(), 45.0f, 0.01f);
    tube.Press();  // back home, from 45 degrees, over a full turn time
    EXPECT_NEAR(tube.currentAngle, 45.0f, 0.01f);
    EXPECT_EQ(tube.targetAngle, 0.0f);
    Frames(25);
    // The way back starts at 45 and takes a full second whatever the distance, so after half a
    // second half of it is left: 22.5.
    EXPECT_NEAR(tube.body->rotation(), 22.5f, 0.01f);
    Frames(25);
    EXPECT_NEAR(tube.body->rotation(), 0.0f, 0.01f);
    // Reversing also took back the turned state, so the tube counts as being in its home position.
    EXPECT_FALSE(tube.isTurned);
}

TEST_F(MoversTest, TheGroupRotatorAddsQuickPressesAndTurnsBodiesAboutItself)
{
    eng::SceneObject& rotatorObject = world().CreateObject("Rotator");
    // The pivot. A starts 2 to its right and B 1 above it, and the distances must survive the
    // turn.
    rotatorObject.transform().SetPosition({1.0f, 1.0f, 0.0f});
    eng::Rigidbody2D& a = MakeBar("A", {3.0f, 1.0f}, 10.0f);
    eng::Rigidbody2D& b = MakeBar("B", {1.0f, 2.0f}, 0.0f);
    auto& rotator = rotatorObject.AddComponent<MultipleObjectRotator>();
    rotator.bodies = {eng::Handle<eng::Rigidbody2D>(&a), eng::Handle<eng::Rigidbody2D>(&b)};
    Frames(1);
    rotator.Press();
    Frames(3);
    rotator.Press();
    Frames(3);
    rotator.Press();
    // Presses made during a turn are added rather than dropped, unlike with the step tube: 3 * 90
    // = 270.
    EXPECT_EQ(rotator.targetAngle, 270.0f);
    Frames(51);  // each press restarted the 1 s timer
    EXPECT_FALSE(rotator.isActive);
    EXPECT_NEAR(rotator.currentAngle, 270.0f, 1e-3f);
    // 270 degrees about (1, 1): A from (3, 1) to (1, -1), B from (1, 2) to (2, 1).
    EXPECT_NEAR(a.position().x, 1.0f, 1e-3f);
    // 270 degrees counterclockwise equals 90 clockwise, so A's offset (2, 0) becomes (0, -2) and
    // B's offset (0, 1) becomes (1, 0).
    EXPECT_NEAR(a.position().y, -1.0f, 1e-3f);
    EXPECT_NEAR(b.position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(b.position().y, 1.0f, 1e-3f);
    // A started at 10 degrees, so it ends at 10 + 270 = 280.
    EXPECT_NEAR(AngleMath::DeltaAngle(a.rotation(), 280.0f), 0.0f,
                1e-3f);  // its own start rotation kept as an offset
    EXPECT_EQ(inputs, 3);
}

TEST_F(MoversTest, TheFlapFlipsLeftThenRightOverTheScaledTime)
{
    eng::SceneObject& root = world().CreateObject("Flap");
    auto& flap = root.AddComponent<Obj_Switcher>();
    flap.rootTransofrm = eng::Handle<eng::SceneObject>(&root);
    flap.Press();
    Frames(50);
    EXPECT_NEAR(root.transform().eulerAngles().z, 40.0f, 0.01f);
    flap.Press();
    Frames(50);
    // Euler angles are read here as 0 to 360, so a tilt of -40 shows up as 320.
    EXPECT_NEAR(root.transform().eulerAngles().z, 320.0f, 0.01f);  // -40
    EXPECT_EQ(inputs, 2);
    EXPECT_EQ(pauses, 0);  // the flap does not hold the camera

    // The tween's length follows the time scale at the moment of the press: at 0.1 it lasts 0.1.
    // The rig's destructor sets the scale back to 1.
    engine.SetTimeScale(0.1f);
    flap.Press();
    EXPECT_NEAR(flap.FlipTween().Duration(), 0.1f, 1e-6f);
}

TEST_F(MoversTest, MillAndMoversFollowTheirClocks)
{
    eng::Rigidbody2D& wheel = MakeBar("Mill", {0, 0});
    auto& mill = wheel.gameObject().AddComponent<Obj_Mill>();
    mill.rotatingBody = eng::Handle<eng::Rigidbody2D>(&wheel);
    eng::Rigidbody2D& side = MakeBar("Side", {4.0f, 2.0f});
    side.gameObject().AddComponent<SideMover>();
    eng::Rigidbody2D& custom = MakeBar("Custom", {-2.0f, 0.0f});
    auto& mover = custom.gameObject().AddComponent<RigidbodyCustomMover>();
    mover.StartTimeShift = 0.5f;
    Frames(1);
    // The side mover swings around world x = 0: at once far from its 4.
    EXPECT_LT(side.position().x, 1.0f);
    // The swing is sideways, so y keeps the 2 it was placed at.
    EXPECT_NEAR(side.position().y, 2.0f, 1e-5f);
    // Half a period in, the custom mover starts at its far end.
    EXPECT_NEAR(custom.position().y, 3.0f, 1e-4f);
    // Together with the first frame this makes 50 frames, one full second.
    Frames(49);
    EXPECT_NEAR(wheel.rotation(), -30.0f, 0.01f);  // clockwise, 30 degrees a second
    Frames(25);  // 1.5 s: the side mover at its amplitude, the custom mover back home
    EXPECT_NEAR(side.position().x, 2.0f, 0.01f);
    EXPECT_NEAR(custom.position().y, 0.0f, 0.01f);
}

TEST_F(MoversTest, ALinearGateMoverSoundsOncePerTurnAndStopsAtItsFirstBall)
{
    eng::Rigidbody2D& gate = MakeBar("Gate", {0, 0});
    auto& mover = gate.gameObject().AddComponent<MathObjectSideMover>();
    mover.Movement = MathObjectSideMover::MovementType::Linear;
    mover.Period = 1.0f;
    // Triangle wave: -A at whole seconds, +A at the halves.
    EXPECT_NEAR(mover.TargetX(0.0, 0.0f), -3.0f, 1e-5f);
    EXPECT_NEAR(mover.TargetX(0.5, 0.0f), 0.0f, 1e-5f);
    // One crossing from -3 to +3 takes a whole Period of 1 s, so there and back takes 2 s.
    EXPECT_NEAR(mover.TargetX(1.0, 0.0f), 3.0f, 1e-5f);
    Frames(200);  // 4 s: right over 0..1, left over 1..2, right, left
    // 4 s hold two round trips, so each direction sounds twice: once per crossing and not once per
    // frame.
    EXPECT_EQ(mover.RightSounds(), 2);
    EXPECT_EQ(mover.LeftSounds(), 2);
    // Called directly in place of a real ball touching the gate.
    mover.OnComponentCollision();
    Frames(1);  // the last move queued lands
    const float x = gate.position().x;
    Frames(20);
    // Compared exactly, without a tolerance, because a stopped gate must not move at all.
    EXPECT_EQ(gate.position().x, x);
}

TEST_F(MoversTest, InitGreysOnlyTheNamedMaterialAndSwitchesTouchOff)
{
    eng::SceneObject& holder = world().CreateObject("Holder");
    eng::Rigidbody2D& body = MakeBar("Tube", {0, 0});
    // The tube and the renderer become siblings under one holder, so Init has to reach a material
    // outside the tube's own object.
    body.transform().SetParent(&holder.transform());
    auto& touch = body.gameObject().AddComponent<eng::BoxCollider3D>();
    auto& tube = body.gameObject().AddComponent<TubeRotatingObject>();
    tube.touchCollider = eng::Handle<eng::Collider3D>(&touch);
    tube.materialName = "Tube";
    eng::SceneObject& look = world().CreateObject("Look", &holder.transform());
    auto& renderer = look.AddComponent<eng::MeshRenderer>();
    auto tubeMaterial = std::make_shared<eng::Material>(nullptr, "Tube");
    auto other = std::make_shared<eng::Material>(nullptr, "Frame");
    tubeMaterial->SetColor("_LightColor", eng::Color(0.9f, 0.3f, 0.0f, 1.0f));
    // Both materials get the same colour, so the name is all that can tell them apart.
    other->SetColor("_LightColor", eng::Color(0.9f, 0.3f, 0.0f, 1.0f));
    renderer.SetSharedMaterials({tubeMaterial, other});
    tube.Init();
    EXPECT_FALSE(touch.enabled());
    // The grey is the mean of the three channels: (0.9 + 0.3 + 0.0) / 3 = 0.4. The second material
    // keeps its red of 0.9.
    EXPECT_NEAR(renderer.materials()[0]->GetColor("_LightColor").r, 0.4f, 1e-5f);  // "Tube (Instance)"
    EXPECT_NEAR(renderer.materials()[1]->GetColor("_LightColor").r, 0.9f, 1e-5f);
}

// The fixture level played by a scripted tap: the tube turns a quarter and
// drops the ball it held; the mill and the mover run on their own.
TEST_F(MoversTest, FixtureLevelTapTurnsTheTubeAndDropsItsBall)
{
    pbtest::KeptLevel prefab;
    eng::SceneObject* level = pbtest::LoadFixtureLevel(world(), "movers_level.json", prefab);
    ASSERT_NE(level, nullptr);
    eng::SceneObject* ball = pbtest::FindNamed(*level, "Ball");
    eng::SceneObject* tube = pbtest::FindNamed(*level, "Tube");
    eng::SceneObject* mill = pbtest::FindNamed(*level, "Mill");
    // An ASSERT, because the pointers are dereferenced below and a missing object would crash the
    // test.
    ASSERT_TRUE(ball && tube && mill);
    // 0.6 s for the ball to settle, so that its later fall can be put down to the tap.
    Frames(30);
    EXPECT_GT(ball->transform().position().y, 0.2f);  // resting on the tube
    script.TapWorld(camera, {-1.0f, 0.0f, 0.0f});
    RunScript();
    EXPECT_EQ(inputs, 1);
    EXPECT_EQ(pauses, 1);
    // The tap includes its release, so the camera is paused once and let go once.
    EXPECT_EQ(resumes, 1);
    // 2 s: the turn needs one, and the rest gives the ball time to drop.
    Frames(100);
    EXPECT_NEAR(tube->GetComponent<eng::Rigidbody2D>()->rotation(), 90.0f, 0.01f);
    EXPECT_LT(ball->transform().position().y, -1.0f);
    // At the 30 degrees a second checked earlier, 130 frames or 2.6 s would give about -78, so -50
    // leaves some room.
    EXPECT_LT(mill->GetComponent<eng::Rigidbody2D>()->rotation(), -50.0f);
}

}  // namespace
