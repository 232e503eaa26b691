/*
 * Builds slider tracks in code and drags their pins, either by calling the drag methods directly
 * or through a scripted pointer. A drag places a target marker on the track, and the kinematic
 * body then follows it at a limited speed. Each held pin also adds to a lock count shared through
 * LevelCameraView, so tests reset it first and check that release and destruction both give the
 * lock back.
 */
#include "PointerRig.h"

#include "game/mechanisms/pins/SliderObject.h"
#include "game/mechanisms/pins/SliderPinObject.h"

namespace {

using Game::Map::LevelCameraView;
using Game::Mechanisms::SliderObject;
using Game::Mechanisms::SliderPinObject;

class SliderTest : public pbtest::PointerRig {
protected:
    // A vertical track through the origin whose ends lie `half` units above and below.
    SliderPinObject& MakeSlider(float half, SliderPinObject::SpaceControl mode)
    {
        eng::SceneObject& track = world().CreateObject("Slider");
        // The ends are children of a track left at the origin, so their local heights are also
        // world heights.
        eng::SceneObject& end0 = world().CreateObject("Clamp0", &track.transform());
        end0.transform().SetLocalPosition({0, -half, 0});
        eng::SceneObject& end1 = world().CreateObject("Clamp1", &track.transform());
        end1.transform().SetLocalPosition({0, half, 0});
        eng::SceneObject& target = world().CreateObject("Target", &track.transform());
        eng::SceneObject& pinBody = world().CreateObject("PinBody", &track.transform());
        pinBody.SetLayer(Layers::KeyLayer);
        auto& body = pinBody.AddComponent<eng::Rigidbody2D>();
        // Kinematic and without gravity, the body doesn't fall, so the height measured later comes
        // from the chase alone.
        body.SetBodyType(eng::BodyType2D::Kinematic);
        body.SetGravityScale(0.0f);
        pinBody.AddComponent<eng::BoxCollider2D>().SetSize({2.0f, 0.3f});
        auto& slider = track.AddComponent<SliderObject>();
        slider.sliderClampPos0 = eng::Handle<eng::SceneObject>(&end0);
        slider.sliderClampPos1 = eng::Handle<eng::SceneObject>(&end1);
        slider.targetObjectRB = eng::Handle<eng::SceneObject>(&target);
        // The handle hangs under the body, so the 3D box that takes the touch travels with the
        // pin.
        eng::SceneObject& handle = world().CreateObject("Handle", &pinBody.transform());
        handle.AddComponent<eng::BoxCollider3D>().SetSize({2.0f, 1.0f, 1.0f});
        auto& pin = handle.AddComponent<SliderPinObject>();
        pin.controllSpace = mode;
        pin.sliderObject = eng::Handle<SliderObject>(&slider);
        pin.sliderPinRigidBody2D = eng::Handle<eng::Rigidbody2D>(&body);
        pin.targetObjectRB = eng::Handle<eng::SceneObject>(&target);
        // One frame runs with the handles and mode already set, before a test starts dragging.
        Frames(1);
        return pin;
    }
};

TEST_F(SliderTest, HalfAScreenInScreenModeIsFifteenUnitsAndTheBodyChasesAtTheCappedSpeed)
{
    // The count is static and outlives a test; a leftover lock would shift the exact numbers
    // expected below.
    LevelCameraView::ResetSliderLocks();
    SliderPinObject& pin = MakeSlider(20.0f, SliderPinObject::SpaceControl::Screen);
    pin.BeginDrag({270, 480});
    EXPECT_EQ(LevelCameraView::CountSliderPinsLock(), 1);
    // 480 pixels up the screen become 15 units, or 32 pixels per unit. The track reaches 20 units
    // each way, so the end doesn't clamp the result.
    pin.Drag({270, 960});
    EXPECT_NEAR(pin.targetObjectRB->transform().position().y, 15.0f, 1e-4f);
    EXPECT_FALSE(pin.targetObjectRB->activeSelf());  // a marker: switched off, its transform still works

    // The target is 15 units away, so the body is still chasing after a second and the distance
    // covered measures its speed.
    Frames(50);  // one second held
    const float y = pin.sliderPinRigidBody2D->position().y;
    EXPECT_GT(y, 0.4f);
    EXPECT_LE(y, 0.5f * 2.0f + 0.05f);  // at most sliderSpeedClamp per second (two steps per tick)
    pin.EndDrag();
    EXPECT_EQ(LevelCameraView::CountSliderPinsLock(), 0);
    Frames(10);
    EXPECT_TRUE(pin.sliderPinRigidBody2D->isKinematic());
    EXPECT_NEAR(pin.sliderPinRigidBody2D->position().y, y, 0.05f);  // released: it stays
}

TEST_F(SliderTest, DraggingPastAnEndKeepsTheTargetThereAndTheLockCountsEveryHeldSlider)
{
    LevelCameraView::ResetSliderLocks();
    SliderPinObject& pin = MakeSlider(3.0f, SliderPinObject::SpaceControl::World);
    script.DragWorld(camera, {0.0f, 0.0f, 0.0f}, {0.0f, 8.0f, 0.0f}, 10);
    // Stepping one frame at a time lets the lock be checked during the drag; afterwards the pin is
    // already released.
    while (!script.idle()) {
        Frames(1);
        if (pin.IsTouch()) {
            EXPECT_EQ(LevelCameraView::CountSliderPinsLock(), 1);
        }
    }
    Frames(2);
    // The pointer went to 8, but the track ends at 3, so the target stops there and stays on the
    // line x = 0.
    EXPECT_NEAR(pin.targetObjectRB->transform().position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(pin.targetObjectRB->transform().position().x, 0.0f, 1e-4f);
    EXPECT_EQ(LevelCameraView::CountSliderPinsLock(), 0);

    // This track lies right over the first one, so the drags are called on each pin directly
    // instead of through the pointer.
    SliderPinObject& other = MakeSlider(3.0f, SliderPinObject::SpaceControl::World);
    pin.BeginDrag({0, 0});
    other.BeginDrag({0, 0});
    EXPECT_EQ(LevelCameraView::CountSliderPinsLock(), 2);
    pin.EndDrag();
    EXPECT_EQ(LevelCameraView::CountSliderPinsLock(), 1);
    world().DestroyImmediate(&other.gameObject());  // gone while held: the lock goes with it
    // No frame runs in between: the lock has to be released during the destruction itself.
    EXPECT_EQ(LevelCameraView::CountSliderPinsLock(), 0);
}

}  // namespace
