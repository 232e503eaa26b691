/*
 * Checks what the player sees of a level through the main camera: the start pin's own camera, the
 * positions and close-up flight of the camera module, and the backdrop behind the scene. A fixture
 * builds a bare world with one tagged camera, and each test attaches the part under test to it or
 * lets it drive that camera. There is no engine loop here, so the tests call the updates
 * themselves and then read the transforms and lens values.
 */
#include "game/level/CameraModule.h"
#include "game/level/LevelBackground.h"
#include "game/level/StartPinChooser.h"

#include "game/core/DebugVariables.h"
#include "game/mechanisms/LayersController.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/Camera.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/RenderTexture.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

namespace {

// An empty scene is registered and loaded first, so that the camera is created in a loaded scene.
// CameraModule is never handed a camera by the tests; the MainCamera tag marks the one it moves.
class LevelViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        world.RegisterScene("Test", [](eng::World&, eng::Scene&) {});
        world.LoadSceneNow("Test");
        eng::SceneObject& object = world.CreateObject("Main Camera");
        object.SetTag("MainCamera");
        camera = &object.AddComponent<eng::Camera>();
        // The backdrop test works with half of this angle, 20 degrees, so the two values must
        // change together.
        camera->fieldOfView = 40.0f;
    }
    void TearDown() override
    {
        // The flag is static and TearDown runs even after a failed ASSERT, so the alternative view
        // cannot leak into later tests.
        Core::Debug::DebugVariables::IsAltCameraAngle = false;
        world.Clear();
        eng::Log::SetStderrEnabled(true);
    }
    eng::World world;
    eng::Camera* camera = nullptr;
};

bool Near(const glm::vec3& a, const glm::vec3& b)
{
    return glm::length(a - b) < 1e-4f;
}

}  // namespace

TEST_F(LevelViewTest, TheStartPinCameraDrawsOnlyTheStartPinLayerIntoItsOwnTexture)
{
    using Game::Map::CameraStartPin;
    CameraStartPin& pinCamera = CameraStartPin::Create(*camera);
    EXPECT_EQ(CameraStartPin::Instance(), &pinCamera);
    EXPECT_FALSE(pinCamera.gameObject().activeSelf());  // off until the overlay opens
    EXPECT_EQ(pinCamera.transform().parent(), &camera->transform());
    eng::Camera* own = pinCamera.Camera();
    ASSERT_NE(own, nullptr);
    // The mask has a single bit set, the one of the start pin's layer, so nothing on other layers
    // is drawn.
    EXPECT_EQ(own->cullingMask, 1u << Game::Mechanisms::LayersController::StartPinLayer);
    EXPECT_EQ(own->backgroundColor.a, 0.0f);  // only the pin shows over the overlay

    const auto texture = pinCamera.CreateRenderTexture(540, 960);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(own->targetTexture, texture);
    EXPECT_EQ(texture->width(), 540);
    pinCamera.Enable();
    // The angle is changed after the pin camera was created, so a lens copied only in Create would
    // fail the check; Update has to follow the main camera.
    camera->fieldOfView = 52.0f;
    pinCamera.Update();
    EXPECT_FLOAT_EQ(own->fieldOfView, 52.0f);  // the main camera's lens
    pinCamera.Disable();
    EXPECT_FALSE(pinCamera.gameObject().activeSelf());
}

TEST_F(LevelViewTest, TheDebugAlternativeViewShiftsEveryWantedPositionAndReportsItUnshifted)
{
    Core::MainCamera::CameraModule module;
    module.ModuleInit();
    const glm::vec3 wanted(1.0f, -4.0f, -37.4f);
    module.SetPosition(wanted, true);
    EXPECT_TRUE(Near(camera->transform().position(), wanted));

    Core::Debug::DebugVariables::IsAltCameraAngle = true;
    // The position is set again after every change of the flag, as that call is where the shift
    // and the rotation are applied.
    module.SetPosition(wanted, true);
    EXPECT_TRUE(Near(camera->transform().position(), wanted + Core::MainCamera::CameraModule::kAltShift));
    // The reported position has the shift taken off again. A caller that reads the position and
    // writes it back therefore does not add the shift twice.
    EXPECT_TRUE(Near(module.GetPosition(), wanted));
    // A quaternion and its negative stand for the same rotation, so the absolute value of the dot
    // product is compared: near 1 means equal rotations. The upper bound also catches a quaternion
    // that is not of unit length.
    const glm::quat alt = camera->transform().rotation();
    EXPECT_LT(std::abs(glm::dot(alt, Core::MainCamera::CameraModule::AltRotation())), 1.0001f);
    EXPECT_GT(std::abs(glm::dot(alt, Core::MainCamera::CameraModule::AltRotation())), 0.9999f);

    Core::Debug::DebugVariables::IsAltCameraAngle = false;
    module.SetPosition(wanted, true);
    EXPECT_TRUE(Near(camera->transform().position(), wanted));
    EXPECT_GT(
        std::abs(glm::dot(camera->transform().rotation(), Core::MainCamera::CameraModule::NormalRotation())),
        0.9999f);
}

TEST_F(LevelViewTest, TheCloseUpEndsAtThePlantCamerasWorldPositionWithItsRotationInTheHolder)
{
    Core::MainCamera::CameraModule module;
    module.ModuleInit();
    // The plant camera looks down a little inside a holder that is turned
    // and moved on the pot: its rotation in the holder is what the close-up
    // ends with, not the holder's turn added to it.
    eng::SceneObject& holder = world.CreateObject("PlantHolder");
    holder.transform().SetPosition({2.0f, -30.0f, 1.0f});
    // The holder's 40 degrees about y and the camera's 12 degrees about x use different axes, so
    // the rotation in the holder and the one in the world are clearly apart.
    holder.transform().SetRotation(glm::angleAxis(glm::radians(40.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    eng::SceneObject& plantObject = world.CreateObject("PlantCamera", &holder.transform());
    plantObject.transform().SetLocalPosition({0.0f, 1.0f, -6.0f});
    const glm::quat local = glm::angleAxis(glm::radians(12.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    plantObject.transform().SetLocalRotation(local);
    auto& plantCamera = plantObject.AddComponent<eng::Camera>();
    plantCamera.fieldOfView = 25.0f;

    module.SetCloseUpMode(glm::vec3(0.0f), &plantCamera);
    // ModuleUpdate takes no time argument, so the frame time is set in the shared clock and reset
    // after the loop. 45 frames of 1/60 s make 0.75 s, just past the end of the flight.
    eng::Time::deltaTime = 1.0f / 60.0f;
    for (int frame = 0; frame < 45; ++frame) {  // the flight lasts 0.7 s
        module.ModuleUpdate();
    }
    eng::Time::Reset();
    EXPECT_TRUE(Near(camera->transform().position(), plantObject.transform().position()));
    EXPECT_GT(std::abs(glm::dot(camera->transform().rotation(), local)), 0.9999f);
    // The world rotation includes the holder's turn. For 40 degrees the dot product is cos(20°),
    // about 0.94, so this check fails if the close-up ends with the world rotation instead.
    EXPECT_LT(std::abs(glm::dot(camera->transform().rotation(), plantObject.transform().rotation())), 0.99f);
    EXPECT_NEAR(camera->fieldOfView, 25.0f, 1e-3f);
}

TEST_F(LevelViewTest, TheBackdropFillsTheCamerasViewAtEveryShape)
{
    Game::Map::LevelBackground::AttachTo(*camera);
    Game::Map::LevelBackground::AttachTo(*camera);  // once
    ASSERT_EQ(camera->transform().childCount(), 1u);
    eng::Transform* quad = camera->transform().GetChild(0);
    auto* renderer = quad->gameObject().GetComponent<eng::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMaterial(), Game::Map::LevelBackground::Material());
    EXPECT_FALSE(renderer->castShadows);
    // The quad's corners lie outside the view for a tall and a wide picture.
    float lastAspect = 0.0f;
    // The first viewport is a tall strip and the second a wide one, so once the height and once
    // the width is the side that is hard to cover.
    for (const eng::Rect viewport : {eng::Rect(0.0f, 0.0f, 0.25f, 1.0f), eng::Rect(0.0f, 0.0f, 1.0f, 0.2f)}) {
        camera->rect = viewport;
        EXPECT_NE(camera->aspect(), lastAspect);
        lastAspect = camera->aspect();
        auto* backdrop = quad->gameObject().GetComponent<Game::Map::LevelBackdrop>();
        backdrop->Fit();
        const float depth = quad->localPosition().z;
        // Half the view's height at the quad's depth is depth times the tangent of half the field
        // of view; at depth 10 that is about 3.64. Times the aspect it gives half the width.
        const float halfHeight = depth * std::tan(glm::radians(20.0f));
        EXPECT_GT(quad->localScale().y * 0.5f, halfHeight);
        EXPECT_GT(quad->localScale().x * 0.5f, halfHeight * camera->aspect());
        // Beyond the far plane the quad would be clipped and the background would be empty.
        EXPECT_LT(depth, camera->farClipPlane);
    }
    Game::Map::LevelBackground::Reset();
}
