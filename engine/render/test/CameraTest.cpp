/*
 * Checks the camera's conversions between world, screen, viewport and rays, then how its pixel
 * rectangle, aspect and the main camera are found. The fixture supplies the world and AddCamera,
 * whose number is the camera's z. Expected values assume a screen of 540 by 960 pixels, with its
 * centre at (270, 480).
 */
#include "RenderFixture.h"

#include "eng/render/RenderTexture.h"
#include "eng/scene/Transform.h"

namespace {

using CameraTest = RenderFixture;

// Compares one component at a time, so a failure names the axis that is off.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, PerspectiveConversionsPutTheViewAxisAtTheCentreAndRoundTrip)
{
    eng::Camera& cam = AddCamera("Main", -10.0f);
    cam.fieldOfView = 90.0f;
    // 10 units ahead, with a 90 degree vertical field, the top edge is 10 units up.
    ExpectNear(cam.WorldToScreenPoint({0, 0, 0}), {270, 480, 10});
    ExpectNear(cam.WorldToViewportPoint({0, 10, 0}), {0.5f, 1.0f, 10});
    // The aspect is 540 / 960 = 0.5625, so at depth 10 the right edge lies 5.625 units from the
    // centre.
    ExpectNear(cam.WorldToViewportPoint({10 * 540.0f / 960.0f, 0, 0}), {1.0f, 0.5f, 10});
    // +x in the world is to the right of the picture.
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 0}).x, 270.0f);

    // A tilt makes the round trip depend on the camera's rotation too. The z of a screen point is
    // its depth from the camera.
    cam.transform().SetEulerAngles({9, 0, 0});
    for (const glm::vec3 screen : {glm::vec3(10, 20, 5), glm::vec3(500, 900, 30), glm::vec3(270, 480, 1)}) {
        ExpectNear(cam.WorldToScreenPoint(cam.ScreenToWorldPoint(screen)), screen);
    }
}

TEST_F(CameraTest, RaysFromScreenPointsHitTheLevelPlaneWhereTheConversionsSay)
{
    for (bool ortho : {false, true}) {
        eng::Camera& cam = AddCamera(ortho ? "Ortho" : "Persp", -20.0f);
        cam.orthographic = ortho;
        cam.orthographicSize = 8.0f;
        cam.transform().SetEulerAngles({9, 0, 0});
        // The plane z = 0 faces the camera, which stands at z = -20.
        const eng::Plane level(glm::vec3(0, 0, -1), glm::vec3(0.0f));
        for (const glm::vec2 screen : {glm::vec2(270, 480), glm::vec2(270, 0.3f * 960), glm::vec2(0, 960)}) {
            eng::Ray ray = cam.ScreenPointToRay(screen);
            // With a unit direction, the distance Raycast gives is in world units.
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            float d = 0.0f;
            ASSERT_TRUE(level.Raycast(ray, d));
            glm::vec3 hit = ray.GetPoint(d);
            glm::vec3 back = cam.WorldToScreenPoint(hit);
            EXPECT_NEAR(back.x, screen.x, 1e-2f) << (ortho ? "ortho" : "perspective");
            EXPECT_NEAR(back.y, screen.y, 1e-2f) << (ortho ? "ortho" : "perspective");
        }
        if (ortho) {
            // No tilt: the top of an orthographic view is orthographicSize above its centre.
            cam.transform().SetEulerAngles({0, 0, 0});
            // Depth 20 from z = -20 lands on z = 0. The half width is 8 x 0.5625 = 4.5.
            ExpectNear(cam.ViewportToWorldPoint({0.5f, 1.0f, 20.0f}), {0, 8, 0});
            ExpectNear(cam.ViewportToWorldPoint({1.0f, 0.5f, 20.0f}), {8 * 540.0f / 960.0f, 0, 0});
        }
    }
}

TEST_F(CameraTest, ViewportRectangleAndTargetTextureSetPixelsAndAspect)
{
    eng::Camera& cam = AddCamera("Cam");
    // Half of 540 is 270 and half of 960 is 480.
    cam.rect = {0.5f, 0.0f, 0.5f, 0.5f};
    eng::Rect r = cam.pixelRect();
    EXPECT_EQ(r, (eng::Rect{270, 0, 270, 480}));
    EXPECT_FLOAT_EQ(cam.aspect(), 270.0f / 480.0f);
    // Screen points count from the screen's corner, viewport points from the rectangle's.
    ExpectNear(cam.ScreenToViewportPoint({405, 240, 3}), {0.5f, 0.5f, 3});

    cam.rect = {-0.5f, 0.0f, 2.0f, 1.0f};  // clamped to the target
    EXPECT_EQ(cam.pixelRect(), (eng::Rect{0, 0, 540, 960}));

    // Pixel sizes now come from the texture instead of the screen: 256 / 128 gives an aspect of 2.
    cam.targetTexture = eng::RenderTexture::Create(256, 128);
    EXPECT_EQ(cam.pixelWidth(), 256);
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera)
{
    eng::Camera& other = AddCamera("Other");
    EXPECT_EQ(eng::Camera::main(), nullptr);
    eng::Camera& main = AddCamera("Main");
    main.gameObject().SetTag("MainCamera");
    EXPECT_EQ(eng::Camera::main(), &main);
    // The tag alone is not enough: a camera on an inactive object is passed over.
    main.gameObject().SetActive(false);
    EXPECT_EQ(eng::Camera::main(), nullptr);
    (void)other;
}

}  // namespace
