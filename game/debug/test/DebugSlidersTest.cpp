// The developer's gravity and zoom sliders on a bare engine: what the label
// shows and what the level's physics and camera get.
#include "game/debug/DebugSliders.h"

#include "game/core/LumenoConfig.h"
#include "game/level/CameraModule.h"
#include "game/level/PhysicsController.h"

#include "eng/app/Engine.h"
#include "eng/physics/Physics2D.h"
#include "eng/render/Camera.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Slider.h"
#include "eng/ui/Text.h"
#include "eng/ui/Toggle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using Game::Debug::DebugCustomGravity;

namespace {

// Fixture with its own engine, world and physics controller. The engine is declared before the
// controller, so it is built first and outlives it. The slider, toggle and label pointers own
// nothing: the world holds the components, and the pointers go stale once TearDown clears it.
class DebugSlidersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto config = std::make_shared<Game::Config::LumenoConfig>();
        config->yGravity = -7.0f;  // the configured gravity, not the slider's 9.8
        // The configuration becomes current before ControllerInit, because the tests expect
        // gravity to be -7 before any tool touches it.
        Game::Config::LumenoConfig::SetCurrent(config);
        physics.ControllerInit(engine.world());
    }
    void TearDown() override
    {
        physics.ControllerDestroy();
        engine.world().Clear();
        // A default configuration replaces the current one so that -7 does not leak into later
        // tests.
        Game::Config::LumenoConfig::SetCurrent(std::make_shared<Game::Config::LumenoConfig>());
    }
    DebugCustomGravity& MakeGravityTool()
    {
        eng::World& world = engine.world();
        // As a scene file would: the references are set before the object wakes.
        eng::SceneObject& host = world.CreateObject("Gravity");
        host.SetActive(false);
        slider = &world.CreateObject("Slider", &host.transform()).AddComponent<eng::Slider>();
        toggle = &world.CreateObject("Toggle", &host.transform()).AddComponent<eng::Toggle>();
        label = &world.CreateObject("Label", &host.transform()).AddComponent<eng::Text>();
        auto& tool = host.AddComponent<DebugCustomGravity>();
        tool.gravitySlider = slider;
        tool.toggleGravity = toggle;
        tool.currentGravityLabel = label;
        host.SetActive(true);
        // One frame lets the tool start, which is when the slider is placed and the label filled;
        // the first test reads both right after this call.
        engine.RunFrames(1);
        return tool;
    }
    // Down is negative y, so a slider reading of 15.00 appears here as -15.
    static float Gravity() { return eng::Physics2D::Main().gravity().y; }

    eng::Engine engine;
    Game::Map::PhysicsController physics;
    eng::Slider* slider = nullptr;
    eng::Toggle* toggle = nullptr;
    eng::Text* label = nullptr;
};

}  // namespace

TEST_F(DebugSlidersTest, TheGravitySliderStartsAt9Point8AndSetsGravityOnlyWhileSwitchedOn)
{
    MakeGravityTool();
    // The slider's place p maps to 1 + 14p, so 9.8 sits at (9.8 - 1) / 14, about 0.629.
    EXPECT_NEAR(slider->value(), 8.8f / 14.0f, 1e-5f) << "the place that maps back to 9.8 on 1..15";
    EXPECT_EQ(label->text, "9.80");
    EXPECT_FLOAT_EQ(Gravity(), -7.0f) << "placing the slider at start changes no gravity";

    slider->SetValue(1.0f);
    EXPECT_EQ(label->text, "15.00");
    EXPECT_FLOAT_EQ(Gravity(), -7.0f) << "the toggle is off";
    // Switching on applies the place the slider already has, with no further move needed.
    toggle->SetIsOn(true);
    EXPECT_FLOAT_EQ(Gravity(), -15.0f);
    slider->SetValue(0.0f);
    EXPECT_EQ(label->text, "1.00");
    EXPECT_FLOAT_EQ(Gravity(), -1.0f);
    toggle->SetIsOn(false);
    EXPECT_FLOAT_EQ(Gravity(), -7.0f) << "off restores the configured gravity, not 9.8";
}

TEST_F(DebugSlidersTest, TheGravityToolHearsItsControlsOnlyWhileEnabled)
{
    DebugCustomGravity& tool = MakeGravityTool();
    toggle->SetIsOn(true);
    // Disabling the tool leaves the gravity it had set, -9.8. The slider's move to 1 would
    // otherwise show 15.00.
    tool.SetEnabled(false);
    slider->SetValue(1.0f);
    EXPECT_EQ(label->text, "9.80");
    EXPECT_FLOAT_EQ(Gravity(), -9.8f);
    tool.SetEnabled(true);
    // 1 + 14 x 0.5 = 8, so the controls are heard again after enabling.
    slider->SetValue(0.5f);
    EXPECT_EQ(label->text, "8.00");
    EXPECT_FLOAT_EQ(Gravity(), -8.0f);
}

TEST(DebugSliderFormatTest, TwoDecimalsWithAPoint)
{
    EXPECT_EQ(DebugCustomGravity::Format(9.8f), "9.80");
    // 0.125 is exact in binary, so this is a true tie; rounding halves to even would give 0.12.
    EXPECT_EQ(DebugCustomGravity::Format(0.125f), "0.13") << "halves round away from zero";
    EXPECT_EQ(DebugCustomGravity::Format(-2.5f), "-2.50");
    EXPECT_EQ(DebugCustomGravity::Format(15.0f), "15.00");
}

TEST(DebugCameraZoomTest, AZoomOfTwoHalvesTheHorizontalFieldOfView)
{
    eng::Engine engine;
    eng::World& world = engine.world();
    eng::SceneObject& cameraObject = world.CreateObject("Main Camera");
    // The tag is set before ModuleInit, which is handed no camera.
    cameraObject.SetTag("MainCamera");
    eng::Camera& camera = cameraObject.AddComponent<eng::Camera>();
    camera.fieldOfView = 60.0f;
    Core::MainCamera::CameraModule module;
    module.ModuleInit();
    // Reads the camera anew at each call and turns its vertical field of view, in degrees, into
    // the horizontal one in radians.
    const auto horizontal = [&camera] {
        const float aspect = camera.aspect();
        return 2.0f * std::atan(std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f) * aspect);
    };
    const float before = horizontal();
    module.SetZoom(2.0f);
    // The horizontal angle is what halves, not the vertical. At an aspect of 16:9, 60 degrees
    // vertical is about 91.5 horizontal; half of that, 45.7, needs about 26.7 vertical, not 30.
    EXPECT_NEAR(horizontal(), before / 2.0f, 1e-4f);
    module.SetZoom(0.0f);
    EXPECT_NEAR(horizontal(), before / 2.0f, 1e-4f) << "a zoom of 0 is ignored";
    module.SetZoom(1.0f);
    // Zoom is measured from the starting field of view and does not build up over calls, so 1
    // brings back 60.
    EXPECT_NEAR(camera.fieldOfView, 60.0f, 1e-4f);
}
