#include "game/level/WaterController.h"

#include "game/level/CameraEffects.h"

#include "game/core/MapEvents.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/liquids/Liquids.h"

#include "eng/core/Log.h"
#include "eng/render/Camera.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

// The level's liquid headless: it switches on once drops and the background
// exist (or a first drop forces it), never draws without a window, and
// smokes where water meets lava.
namespace {

using Game::Map::MapTools;
using Game::Map::WaterController;
using Game::Mechanisms::WaterBackgroundObject;
using Game::Mechanisms::WaterDropObject;

class WaterControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        world.RegisterScene("Test", [](eng::World&, eng::Scene&) {});
        world.LoadSceneNow("Test");
        eng::SceneObject& o = world.CreateObject("WaterController");
        controller = &o.AddComponent<WaterController>();
        controller->averageFps = [] { return 60; };
        controller->ControllerInit();
    }
    void TearDown() override
    {
        controller->ControllerDestroy();
        world.Clear();
        MapTools::ResetAll();
        eng::Log::SetStderrEnabled(true);
    }
    void Background() { world.CreateObject("WaterBackground").AddComponent<WaterBackgroundObject>(); }
    WaterDropObject& Drop(glm::vec3 at, bool lava)
    {
        eng::SceneObject& o = world.CreateObject("Drop");
        o.SetActive(false);
        o.transform().SetPosition(at);
        o.AddComponent<WaterDropObject>().isLava = lava;
        o.SetActive(true);
        return *o.GetComponent<WaterDropObject>();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            controller->Update();
        }
    }
    eng::World world;
    WaterController* controller = nullptr;
};

TEST_F(WaterControllerTest, TheLiquidSwitchesOnOnceDropsAndTheBackgroundExist)
{
    // Set up without a background: it keeps looking.
    controller->CheckWater(false);
    Frames(3);
    EXPECT_FALSE(controller->IsEnabled());
    // The background comes, but the level holds no drops: nothing to show.
    Background();
    Frames(3);
    EXPECT_FALSE(controller->IsEnabled());
    // The first drop forces a check: on one frame after the background is found.
    Drop({0, 0, 0}, false);
    Frames(1);
    EXPECT_FALSE(controller->IsEnabled());
    Frames(1);
    EXPECT_TRUE(controller->IsEnabled());
    EXPECT_EQ(controller->waterCamera.Get(), nullptr);  // nothing is drawn headless
    Drop({1, 0, 0}, true);
    Frames(2);
    EXPECT_TRUE(controller->IsEnabled());
}

TEST_F(WaterControllerTest, WaterMeetingLavaLeavesAPuffOfSmokeAtTheLava)
{
    WaterDropObject& lava = Drop({2.0f, -3.0f, 0.0f}, true);
    Events::MapEvents::MapEvents::SendLavaDeactivateEvent(lava.gameObject());
    Events::MapEvents::MapEvents::SendLavaDeactivateEvent(lava.gameObject());
    EXPECT_EQ(controller->SmokeCount(), 2);
    int puffs = 0;
    for (eng::ParticleSystem* p : world.FindObjectsOfType<eng::ParticleSystem>()) {
        if (!p->gameObject().activeInHierarchy()) {
            continue;  // the template
        }
        ++puffs;
        EXPECT_TRUE(p->isPlaying());
        EXPECT_FLOAT_EQ(p->transform().position().x, 2.0f);
        EXPECT_FLOAT_EQ(p->transform().position().y, -3.0f);
        EXPECT_FLOAT_EQ(p->transform().position().z, WaterController::kSmokeDepth);
    }
    EXPECT_EQ(puffs, 2);  // the first one was still playing
    controller->ControllerDestroy();
    Events::MapEvents::MapEvents::SendLavaDeactivateEvent(lava.gameObject());
    EXPECT_EQ(controller->SmokeCount(), 2);
}

// With a liquid camera (as the window makes one), switching on shows the
// screen with the liquid material, points the camera's setup at it with the
// blur chosen by the average frame rate, and takes the drop layers off the
// level camera.
TEST_F(WaterControllerTest, SwitchingOnWiresTheLiquidCameraAndTheScreen)
{
    using Game::Map::CameraForWaterSetup;
    using Game::Mechanisms::LayersController;
    eng::Screen::width = 540;
    eng::Screen::height = 960;
    for (const int fps : {30, 31}) {
        SCOPED_TRACE(fps);
        eng::SceneObject& mainObject = world.CreateObject("Main Camera");
        mainObject.SetTag("MainCamera");
        eng::Camera& main = mainObject.AddComponent<eng::Camera>();
        eng::SceneObject& cameraObject = world.CreateObject("WaterCamera");
        cameraObject.SetActive(false);
        eng::Camera& camera = cameraObject.AddComponent<eng::Camera>();
        auto& setup = cameraObject.AddComponent<CameraForWaterSetup>();
        controller->waterCamera = eng::Handle<eng::Camera>(&camera);
        controller->averageFps = [fps] { return fps; };
        eng::SceneObject& back = world.CreateObject("WaterBackground");
        auto& background = back.AddComponent<WaterBackgroundObject>();
        eng::SceneObject& screen = world.CreateObject("Screen", &back.transform());
        auto& quad = screen.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Quad(),
                                                            eng::Material::Create("Unlit"));
        screen.SetActive(false);
        background.WaterScreen = eng::Handle<eng::MeshRenderer>(&quad);
        Drop({0, 0, 0}, true);
        Frames(2);
        ASSERT_TRUE(controller->IsEnabled());
        EXPECT_TRUE(cameraObject.activeSelf());
        EXPECT_TRUE(screen.activeSelf());
        EXPECT_EQ(quad.sharedMaterial(), controller->waterMaterial);
        EXPECT_EQ(setup.lavaQuad.Get(), &quad);
        EXPECT_EQ(setup.useBlur, fps > CameraForWaterSetup::kBlurAboveFps);
        EXPECT_EQ(camera.targetTexture, setup.texture());
        EXPECT_FALSE(main.DrawsLayer(LayersController::WaterLayer));
        EXPECT_FALSE(main.DrawsLayer(LayersController::LavaLayer));
        EXPECT_TRUE(main.DrawsLayer(LayersController::ActiveBallLayer));
        controller->ControllerDestroy();
        world.Clear();
        MapTools::ResetAll();
        eng::SceneObject& o = world.CreateObject("WaterController");
        controller = &o.AddComponent<WaterController>();
        controller->ControllerInit();
    }
}

}  // namespace
