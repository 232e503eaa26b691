/*
 * Checks 3D picking and simple body motion against values worked out by hand. The fixture gives
 * each test its own world and physics, and the tests place objects, cast rays or step the
 * simulation, then compare the results within small tolerances. Camera and plane checks need no
 * scene objects: they turn a world point into a screen point and back into a ray.
 */
#include "eng/core/Log.h"
#include "eng/physics/BoxCollider3D.h"
#include "eng/physics/CameraView.h"
#include "eng/physics/MeshCollider3D.h"
#include "eng/physics/Physics3D.h"
#include "eng/physics/Plane3D.h"
#include "eng/physics/Rigidbody3D.h"
#include "eng/physics/SphereCollider3D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

class Picking3D : public ::testing::Test {
protected:
    Picking3D() { eng::Log::SetStderrEnabled(false); }
    // Empties the world while the physics declared after it is still alive.
    ~Picking3D() override { world.Clear(); }
    eng::World world;
    eng::Physics3D physics{world};
};

TEST_F(Picking3D, RaysHitTheNearestShapeThroughItsTransformAndMask)
{
    auto& box = world.CreateObject("box");
    box.transform().SetPosition({0, 0, 0});
    box.transform().SetLocalScale({2, 2, 2});
    box.AddComponent<eng::BoxCollider3D>();  // 2 units wide after scale
    auto& sphere = world.CreateObject("sphere");
    sphere.transform().SetPosition({0, 0, 5});
    sphere.AddComponent<eng::SphereCollider3D>().SetRadius(1.0f);
    sphere.SetLayer(3);

    const eng::Ray3D fromFront{{0, 0, 10}, {0, 0, -1}};
    eng::RaycastHit3D hit;
    ASSERT_TRUE(physics.Raycast(fromFront, 100.0f, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &sphere);
    // The sphere's near side is at z = 5 + 1 = 6, and the ray starts at z = 10.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, 1.0f, 1e-4f);

    // Masking out layer 3 lets the ray pass the sphere and reach the box, whose front face is at z
    // = 1, so 9 units away.
    ASSERT_TRUE(physics.Raycast(fromFront, 100.0f, hit, ~eng::LayerBit(3)));
    EXPECT_EQ(&hit.collider->gameObject(), &box);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 1.0f, 1e-4f);
    // The nearest surface is 4 units away, beyond the limit of 3.
    EXPECT_FALSE(physics.Raycast(fromFront, 3.0f, hit));

    std::vector<eng::RaycastHit3D> hits;
    EXPECT_EQ(physics.RaycastAll(fromFront, 100.0f, hits), 2);
    EXPECT_LT(hits[0].distance, hits[1].distance);

    // An inactive object is not hit, which leaves the box as the only target.
    sphere.SetActive(false);
    box.transform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    ASSERT_TRUE(physics.Raycast(fromFront, 100.0f, hit));
    EXPECT_NEAR(hit.point.z, std::sqrt(2.0f), 1e-4f);  // a corner faces the ray
}

TEST_F(Picking3D, MeshHitsReportTextureCoordinatesAndBadMeshesAreRefused)
{
    auto& marker = world.CreateObject("marker");
    auto& mesh = marker.AddComponent<eng::MeshCollider3D>();
    // A 2 by 2 square of two triangles, with texture coordinates running from 0 to 1 across it. A
    // hit at (0.5, -0.5) therefore maps to (1.5 / 2, 0.5 / 2) = (0.75, 0.25).
    mesh.SetMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3},
                 {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    eng::RaycastHit3D hit;
    ASSERT_TRUE(physics.Raycast({{0.5f, -0.5f, 5}, {0, 0, -1}}, 100.0f, hit));
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.y, 0.25f, 1e-5f);
    ASSERT_TRUE(physics.Raycast({{0, 0, -5}, {0, 0, 1}}, 100.0f, hit));  // from behind
    // The reported normal faces the side the ray came from, so a back hit flips it.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);

    eng::LogCapture capture;
    // Indices 1 and 2 point past the single vertex. The refused mesh also replaces the earlier
    // one: the ray that hit before now misses.
    mesh.SetMesh({{0, 0, 0}}, {0, 1, 2});
    EXPECT_TRUE(capture.Contains("bad triangle indices"));
    EXPECT_FALSE(physics.Raycast({{0.5f, -0.5f, 5}, {0, 0, -1}}, 100.0f, hit));
}

TEST_F(Picking3D, CameraRaysPassThroughScreenPointsAndMeetPlanes)
{
    const auto camera = eng::CameraView::Perspective({0, 0, 10}, {0, 0, 0}, 60.0f, {800, 600});
    const glm::vec3 point{1.5f, -2.0f, 0.0f};
    const glm::vec3 screen = camera.WorldToScreenPoint(point);
    // Screen z is the depth along the view axis, not the straight distance to the point, which
    // would be about 10.3.
    EXPECT_NEAR(screen.z, 10.0f, 1e-3f);
    const eng::Ray3D ray = camera.ScreenPointToRay({screen.x, screen.y});
    float enter = 0.0f;
    ASSERT_TRUE(eng::Plane3D::FromPointNormal({0, 0, 0}, {0, 0, 1}).Raycast(ray, enter));
    const glm::vec3 p = ray.GetPoint(enter);
    EXPECT_NEAR(p.x, point.x, 1e-3f);
    EXPECT_NEAR(p.y, point.y, 1e-3f);
    // The plane at z = 20 lies behind a camera at z = 10 that looks toward -z.
    EXPECT_FALSE(eng::Plane3D::FromPointNormal({0, 0, 20}, {0, 0, 1}).Raycast(ray, enter));

    const auto ortho = eng::CameraView::Orthographic({0, 0}, 5.0f, {800, 600});
    const eng::Ray3D down = ortho.ScreenPointToRay({400, 600});
    // Screen y counts up from the bottom, so pixel 600 is the top edge, half a height of 5 above
    // the centre.
    EXPECT_NEAR(down.origin.y, 5.0f, 1e-4f);
    EXPECT_NEAR(down.direction.z, -1.0f, 1e-5f);
}

TEST_F(Picking3D, BallisticBodiesFlyFallAndSpinUnlessKinematic)
{
    auto& pin = world.CreateObject("pin");
    auto& body = pin.AddComponent<eng::Rigidbody3D>();
    body.velocity = {0, 0, 10};
    body.angularVelocity = {0, 0, 90};
    auto& held = world.CreateObject("held").AddComponent<eng::Rigidbody3D>();
    held.isKinematic = true;
    // 50 steps of 0.02 make one second, so the expected travel and turn equal the speeds set
    // above.
    for (int i = 0; i < 50; ++i) {
        physics.Simulate(0.02f);
    }
    EXPECT_NEAR(pin.transform().position().z, 10.0f, 1e-3f);
    // The exact fall is 4.905 units; stepping at 0.02 can shift it by about 0.1, hence the wider
    // tolerance.
    EXPECT_NEAR(pin.transform().position().y, -0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(pin.transform().eulerAngles().z, 90.0f, 0.01f);
    // Compared exactly, since a kinematic body must not pick up even a trace of gravity.
    EXPECT_EQ(held.transform().position(), glm::vec3(0.0f));
}

}  // namespace
