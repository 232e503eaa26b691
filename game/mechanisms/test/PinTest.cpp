/*
 * Checks how a pin is pulled off by a tap, a slide, a click or a direct activation, and what holds
 * it back or returns it to rest. Some tests send scripted touches through the whole pointer path;
 * others call the pin's handlers directly, so that distances and frame times are exact. The last
 * test covers an arc hanging on two hinges, where the first pin pressed settles which hinge lets
 * go. Counters subscribed to player input are unsubscribed before they go out of scope.
 */
#include "PointerRig.h"

#include "game/core/GameplayEvents.h"
#include "game/mechanisms/pins/JointedArc.h"
#include "game/mechanisms/pins/JointedArcPinObject.h"
#include "game/mechanisms/pins/PinObject.h"

#include "eng/physics/HingeJoint2D.h"
#include "eng/render/Material.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>

namespace {

using Game::Mechanisms::PinObject;

// Supplies a ready pin and the world-to-screen conversion that direct calls to its handlers need.
class PinTest : public pbtest::PointerRig {
protected:
    // A horizontal pin at (0, 0) whose up axis points to +x (it is pulled to
    // the right): a 4-unit "Key" bar holding things above it, a touch box
    // around it and two latches.
    PinObject& MakePin(bool removableLatches = false, float y = 0.0f)
    {
        // The pin gets a parent because its latches are left behind in the level when it flies
        // off.
        eng::SceneObject& level = world().CreateObject("Level");
        eng::SceneObject& o = world().CreateObject("Pin", &level.transform());
        o.transform().SetPosition({0.0f, y, 0.0f});
        // A turn of -90 degrees about z carries local up (0, 1) to (1, 0). The collider's local
        // height of 4 then spans x from -2 to 2, and its 0.3 width puts the top edge 0.15 above
        // the pin's y.
        o.transform().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1)));
        o.SetLayer(Layers::KeyLayer);
        auto& body = o.AddComponent<eng::Rigidbody2D>();
        body.SetBodyType(eng::BodyType2D::Kinematic);
        o.AddComponent<eng::BoxCollider2D>().SetSize({0.3f, 4.0f});
        auto& touch = o.AddComponent<eng::BoxCollider3D>();
        touch.SetSize({0.6f, 4.0f, 1.0f});
        eng::SceneObject& latches = world().CreateObject("Latches", &o.transform());
        // In the turned pin these local offsets put the latches at world x = -1.5 and x = 1.5.
        world().CreateObject("LatchA", &latches.transform()).transform().SetLocalPosition({0, -1.5f, 0});
        world().CreateObject("LatchB", &latches.transform()).transform().SetLocalPosition({0, 1.5f, 0});
        auto& pin = o.AddComponent<PinObject>();
        pin.touchCollider = eng::Handle<eng::Collider3D>(&touch);
        pin.latchesHolder = eng::Handle<eng::SceneObject>(&latches);
        pin.latchesIsRemovable = removableLatches;
        Frames(1);
        return pin;
    }
    // The pin's handlers take a world point and its screen point together, so both must describe
    // the same place. In this rig (2, 0, 0) lies 2 * 48 = 96 pixels right of the screen's centre.
    glm::vec2 Screen(const glm::vec3& world) const
    {
        const glm::vec3 s = camera.WorldToScreenPoint(world);
        return {s.x, s.y};
    }
};

// Follows a pull from start to finish: the ball rests, the tap releases it, the pin flies away and
// its object is switched off.
TEST_F(PinTest, ATapPullsThePinOffAndTheBallItHeldFalls)
{
    PinObject& pin = MakePin();
    BallObject& ball = MakeBall("Ball", 0.0f, 0.75f, BallObject::BallState::ACTIVE);
    ball.transform().SetLocalScale(glm::vec3(0.5f));
    // Gives the ball 0.6 s to settle, so that the resting height is not taken while it is still
    // dropping.
    Frames(30);
    const float restingY = ball.transform().position().y;
    EXPECT_GT(restingY, 0.3f);  // held by the pin

    int inputs = 0;
    const auto sub = Events::GameplayEvents::GameplayEvents::OnPlayerInput().Subscribe([&] { ++inputs; });
    script.TapWorld(camera, {0.5f, 0.0f, 0.0f});
    RunScript();
    EXPECT_TRUE(pin.IsMove());
    EXPECT_EQ(inputs, 1);
    EXPECT_FALSE(pin.touchCollider->enabled());
    // After 1.2 s the flight is over but the rescale is not, so the pin is far to the right. The
    // next 50 frames take the total past the 1.5 s after which it is switched off.
    Frames(60);
    EXPECT_LT(ball.transform().position().y, restingY - 3.0f);  // it fell through where the pin was
    EXPECT_GT(pin.transform().position().x, 30.0f);
    Frames(50);
    EXPECT_FALSE(pin.gameObject().activeSelf());  // 0.5 s flight + 1 s rescale, then off
    // The latches were left behind in the level, where they were.
    EXPECT_EQ(pin.latchesHolder->transform().childCount(), 0u);
    Events::GameplayEvents::GameplayEvents::OnPlayerInput().Unsubscribe(sub);
}

TEST_F(PinTest, ASlideDecidesThePullOnlyPastTheMinimumDistance)
{
    PinObject& pin = MakePin();
    // Calling the handlers directly puts the finger at exact distances, which the strict
    // comparison at 2 units needs. The pin already follows the finger before the pull is decided.
    pin.PointerDown({0, 0, 0}, Screen({0, 0, 0}));
    pin.MoveKey({2.0f, 0, 0}, Screen({2.0f, 0, 0}));  // exactly 2 units: not yet
    EXPECT_FALSE(pin.IsCanMove());
    EXPECT_FALSE(pin.IsMove());
    EXPECT_NEAR(pin.transform().position().x, 2.0f, 1e-4f);
    pin.MoveKey({2.01f, 0, 0}, Screen({2.01f, 0, 0}));  // a hair more: at once, during the drag
    EXPECT_TRUE(pin.IsCanMove());
    EXPECT_TRUE(pin.IsMove());

    // The same by a scripted drag.
    PinObject& second = MakePin(false, -5.0f);
    // This pin lies 5 units lower, and the 3-unit drag clears the 2-unit minimum.
    script.DragWorld(camera, {0.0f, -5.0f, 0}, {3.0f, -5.0f, 0}, 10);
    RunScript();
    EXPECT_TRUE(second.IsMove());
}

TEST_F(PinTest, AShortStrayDragLeavesThePinWhichSpringsBack)
{
    PinObject& pin = MakePin();
    pin.PointerDown({0, 0, 0}, Screen({0, 0, 0}));
    // The finger travels sqrt(1.5 * 1.5 + 1 * 1) = 1.8 units, under the minimum of 2 but too far
    // for a tap, so the release pulls nothing. The pin has moved only by the 1.5 along its axis.
    pin.MoveKey({1.5f, 1.0f, 0}, Screen({1.5f, 1.0f, 0}));
    pin.PointerUp({1.5f, 1.0f, 0}, Screen({1.5f, 1.0f, 0}));
    EXPECT_FALSE(pin.IsMove());
    EXPECT_NEAR(pin.transform().position().x, 1.5f, 1e-4f);
    // A fifth of 1.5 is 0.3, which leaves 1.2. In the longer frame below the factor is 10 * 0.1 =
    // 1, so the rest is covered without overshooting.
    engine.RunFrame(0.02);  // 10 x 0.02 = a fifth of the way back
    EXPECT_NEAR(pin.transform().position().x, 1.2f, 1e-3f);
    engine.RunFrame(0.1);  // a frame of 0.1 s brings it all the way
    EXPECT_NEAR(pin.transform().position().x, 0.0f, 1e-4f);
}

TEST_F(PinTest, SlidingAgainstTheAxisKeepsThePinAtRest)
{
    PinObject& pin = MakePin();
    // The returned distance is signed and shows the backward slide, although the pin itself stays
    // at its rest position.
    EXPECT_LT(pin.SetPinPosition({-1.0f, 0, 0}), 0.0f);
    EXPECT_NEAR(pin.transform().position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(pin.SetPinPosition({1.0f, 3.0f, 0}), 1.0f, 1e-4f);  // only the axis component counts
}

TEST_F(PinTest, TheTapToleranceGrowsWithTheCameraSpeedAndBadSettingsAreTamed)
{
    PinObject& pin = MakePin();
    pin.PointerDown({0, 0, 0}, Screen({0, 0, 0}));  // camera at y = 0
    // The frame time is set by hand because no frame runs between these calls. The camera has
    // moved 0.04 units since the press, and 0.04 / 0.02 gives the speed of 2.
    eng::Time::deltaTime = 0.02f;
    EXPECT_NEAR(pin.GetMaxTapError(0.04f), 0.18f, 1e-5f);  // 2 units per second
    EXPECT_NEAR(pin.GetMaxTapError(0.0f), 0.02f, 1e-6f);
    eng::Time::deltaTime = 0.0f;  // a paused frame gives no speed, not a division by zero
    EXPECT_NEAR(pin.GetMaxTapError(0.04f), 0.02f, 1e-6f);

    Game::Config::LumenoConfig config;
    config.minSlideDistWorld = -3.0f;
    // NaN fails every ordered comparison, so a plain range check could let it through. Here it
    // falls back to 0.02, while the negative distance becomes 0 and the 7 is cut to 1.
    config.maxTapErrorFromSpeed0 = std::numeric_limits<float>::quiet_NaN();
    config.maxTapErrorFromSpeed1 = 7.0f;
    UseConfig(config);
    EXPECT_EQ(PinObject::MinSlideDistWorld(), 0.0f);
    EXPECT_EQ(PinObject::MaxTapErrorFromSpeed0(), 0.02f);
    EXPECT_EQ(PinObject::MaxTapErrorFromSpeed1(), 1.0f);
}

TEST_F(PinTest, TheGateHoldsTouchesButAClickStillPulls)
{
    PinObject& pin = MakePin();
    // The overlay is active and no start pin is named, so this pin is held even though the drag is
    // long enough to pull it.
    overlay.active = true;  // waiting for another start pin
    script.DragWorld(camera, {0.0f, 0.0f, 0}, {3.0f, 0.0f, 0}, 10);
    RunScript();
    EXPECT_FALSE(pin.IsMove());
    EXPECT_NEAR(pin.transform().position().x, 0.0f, 1e-4f);

    // The overlay stays active; naming this pin as the start pin is all that lets the same drag
    // through.
    overlay.startPin = &pin.gameObject();
    script.DragWorld(camera, {0.0f, 0.0f, 0}, {3.0f, 0.0f, 0}, 10);
    RunScript();
    EXPECT_TRUE(pin.IsMove());

    Game::Map::TapToStartGate::Install(nullptr);  // no overlay at all: only clicks pass
    PinObject& other = MakePin();
    // The move is 3 units, past the minimum, so only the missing gate can be what stops it.
    other.MoveKey({3.0f, 0, 0}, Screen({3.0f, 0, 0}));
    EXPECT_FALSE(other.IsMove());
    other.Click({0, 0, 0}, Screen({0, 0, 0}));
    EXPECT_TRUE(other.IsMove());
}

TEST_F(PinTest, RemovableLatchesShrinkAndThePinReachedFlagIsSpentOnce)
{
    PinObject& pin = MakePin(true);
    pin.SendPinReachedEvent = true;
    pin.StageIdForAnalytics = 4;
    pin.Activate();
    EXPECT_TRUE(pin.IsMove());
    EXPECT_FALSE(pin.SendPinReachedEvent);
    Frames(20);
    // Removable latches shrink to nothing but stay under their holder, unlike the ordinary ones,
    // which leave it. Asserting the count first keeps the loop from passing on an empty list.
    ASSERT_EQ(pin.latchesHolder->transform().childCount(), 2u);
    for (eng::Transform* latch : pin.latchesHolder->transform().children()) {
        EXPECT_NEAR(latch->localScale().x, 0.0f, 1e-5f);
    }
}

TEST_F(PinTest, InitMakesThePinButtonDrivenAndGrey)
{
    PinObject& pin = MakePin();
    eng::SceneObject& offset = world().CreateObject("Offset", &pin.transform());
    auto& renderer = offset.AddComponent<eng::MeshRenderer>();
    auto material = std::make_shared<eng::Material>(nullptr);
    // The expected grey is the mean of the channels, (0.9 + 0.3 + 0.3) / 3 = 0.5, and the alpha of
    // 0.5 is kept as it is.
    material->SetColor("_LightColor", eng::Color(0.9f, 0.3f, 0.3f, 0.5f));
    renderer.SetSharedMaterial(material);
    pin.pinOffset = eng::Handle<eng::SceneObject>(&offset);
    pin.Init();
    EXPECT_FALSE(pin.touchCollider->enabled());
    const eng::Color grey = renderer.materials()[0]->GetColor("_LightColor");
    EXPECT_NEAR(grey.r, 0.5f, 1e-5f);
    EXPECT_NEAR(grey.b, 0.5f, 1e-5f);
    EXPECT_NEAR(grey.a, 0.5f, 1e-5f);
    EXPECT_NEAR(material->GetColor("_LightColor").r, 0.9f, 1e-5f);  // the shared material is untouched
}

// Checks that releasing one hinge leaves the arc hanging on the other, and that the partner pin
// can no longer release that one too.
TEST_F(PinTest, AJointedArcSwingsOnTheOtherHingeAndItsSecondPinIsDead)
{
    eng::SceneObject& arcObject = world().CreateObject("Arc");
    auto& arcBody = arcObject.AddComponent<eng::Rigidbody2D>();
    arcBody.SetBodyType(eng::BodyType2D::Kinematic);
    arcObject.AddComponent<eng::BoxCollider2D>().SetSize({4.0f, 0.3f});
    auto& left = arcObject.AddComponent<eng::HingeJoint2D>();
    auto& right = arcObject.AddComponent<eng::HingeJoint2D>();
    auto& arc = arcObject.AddComponent<Game::Mechanisms::JointedArc>();
    eng::SceneObject& leftPin = world().CreateObject("LeftPin");
    eng::SceneObject& rightPin = world().CreateObject("RightPin");
    arc.leftJoint = eng::Handle<eng::HingeJoint2D>(&left);
    arc.rightJoint = eng::Handle<eng::HingeJoint2D>(&right);
    arc.leftJointObj = eng::Handle<eng::SceneObject>(&leftPin);
    arc.rightJointObj = eng::Handle<eng::SceneObject>(&rightPin);
    auto& leftHandle = leftPin.AddComponent<Game::Mechanisms::JointedArcPinObject>();
    auto& rightHandle = rightPin.AddComponent<Game::Mechanisms::JointedArcPinObject>();
    leftHandle.jointedArc = rightHandle.jointedArc = eng::Handle<Game::Mechanisms::JointedArc>(&arc);
    // Each handle knows its partner, so the first press can affect the second. The right press
    // below therefore adds neither an input nor an unlock.
    leftHandle.otherJoint = eng::Handle<Game::Mechanisms::JointedArcPinObject>(&rightHandle);
    rightHandle.otherJoint = eng::Handle<Game::Mechanisms::JointedArcPinObject>(&leftHandle);
    Frames(1);

    int inputs = 0;
    const auto sub = Events::GameplayEvents::GameplayEvents::OnPlayerInput().Subscribe([&] { ++inputs; });
    leftHandle.Press();
    rightHandle.Press();
    Events::GameplayEvents::GameplayEvents::OnPlayerInput().Unsubscribe(sub);
    EXPECT_EQ(inputs, 1);
    EXPECT_EQ(arc.CountUnlocks(), 1);
    EXPECT_FALSE(left.enabled());
    EXPECT_TRUE(right.enabled());
    // The arc starts kinematic and would stay in place; once it is dynamic it can swing on the
    // remaining hinge.
    EXPECT_EQ(arcBody.bodyType(), eng::BodyType2D::Dynamic);
}

}  // namespace
