/*
 * Tests two camera components: the motion blur, which takes its force from an event, and the
 * liquid camera, which owns a texture and shows it on a quad. Both are created in a plain world,
 * driven by direct calls, and then destroyed to see what they give back.
 */
#include "game/level/CameraEffects.h"

#include "game/mechanisms/buttons/Mechanic_TimeLapse.h"

#include "eng/core/Log.h"
#include "eng/render/Camera.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/RenderTexture.h"
#include "eng/render/Screen.h"
#include "eng/render/Shader.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

using Game::Map::CameraForWaterSetup;
using Game::Map::CameraMotionBlur;

namespace {

class CameraEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        world.RegisterScene("Test", [](eng::World&, eng::Scene&) {});
        world.LoadSceneNow("Test");
    }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }
    eng::World world;
};

}  // namespace

TEST_F(CameraEffectsTest, TheMotionBlurFollowsTheTimeLapseWhileEnabled)
{
    eng::SceneObject& camera = world.CreateObject("BlurCamera");
    CameraMotionBlur& blur = camera.AddComponent<CameraMotionBlur>();
    EXPECT_EQ(CameraMotionBlur::Instance(), &blur);
    Game::Mechanisms::Mechanic_TimeLapse::OnChangeTimeLapse().Send(0.75f);
    EXPECT_FLOAT_EQ(blur.force, 0.75f);
    // While disabled the component must miss the event, so the force stays at 0.75 instead of
    // falling to 0.2.
    blur.SetEnabled(false);
    Game::Mechanisms::Mechanic_TimeLapse::OnChangeTimeLapse().Send(0.2f);
    EXPECT_FLOAT_EQ(blur.force, 0.75f);
    world.DestroyImmediate(&camera);
    EXPECT_EQ(CameraMotionBlur::Instance(), nullptr);
}

TEST_F(CameraEffectsTest, TheLiquidTextureIsRemadeWithoutGrowingTheQuadAndGoesWithTheCamera)
{
    // The size is fixed because the expected quad height depends on the screen's proportions.
    eng::Screen::width = 540;
    eng::Screen::height = 960;
    eng::SceneObject& quadObject = world.CreateObject("LavaQuad");
    auto material = std::make_shared<eng::Material>(eng::Shader::Find("Unlit"));
    eng::MeshRenderer& quad =
        quadObject.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Quad(), material);
    // The quad and the camera both start switched off, so the checks below prove that EnableLava
    // turns them on.
    quadObject.SetActive(false);
    eng::SceneObject& cameraObject = world.CreateObject("LiquidCamera");
    eng::Camera& camera = cameraObject.AddComponent<eng::Camera>();
    camera.SetEnabled(false);
    CameraForWaterSetup& water = cameraObject.AddComponent<CameraForWaterSetup>();
    water.lavaQuad = eng::Handle<eng::MeshRenderer>(&quad);

    water.EnableLava(30);  // not above 30 frames a second: no blur
    EXPECT_FALSE(water.useBlur);
    EXPECT_TRUE(quadObject.activeSelf());
    EXPECT_TRUE(camera.enabled());
    // Holding the pointer keeps the object alive, so it can still be asked later whether its
    // texture was released. The release is thus explicit and does not wait for the last reference.
    const std::shared_ptr<eng::RenderTexture> first = water.texture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(camera.targetTexture, first);
    EXPECT_EQ(material->mainTexture(), first);
    const glm::vec3 scaled = quadObject.transform().localScale();
    // The height follows the screen's shape: 4 x 960 / 540 is about 7.11.
    EXPECT_NEAR(scaled.y, 4.0f * 960.0f / 540.0f, 1e-4f);

    water.EnableLava(31);
    EXPECT_TRUE(water.useBlur);
    EXPECT_NE(water.texture(), first);
    EXPECT_FALSE(first->isCreated());  // the old texture was released
    // Scaling the already scaled quad by 960 / 540 again would give about 12.6, so repeated calls
    // must start from the original size.
    EXPECT_EQ(quadObject.transform().localScale(), scaled);

    const std::shared_ptr<eng::RenderTexture> second = water.texture();
    world.DestroyImmediate(&cameraObject);
    EXPECT_FALSE(second->isCreated());
}
