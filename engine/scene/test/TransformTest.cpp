#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

TEST(TransformTest, EulerRoundTripsInZxyOrderAndReportsZeroToThreeSixty)
{
    struct Case {
        glm::vec3 in;
        glm::vec3 out;
    };
    const Case cases[] = {
        {{0, 0, 90}, {0, 0, 90}},   {{0, 0, -90}, {0, 0, 270}},      {{30, 45, 60}, {30, 45, 60}},
        {{0, 180, 0}, {0, 180, 0}}, {{-20, 10, 370}, {340, 10, 10}},
    };
    for (const Case& c : cases) {
        const glm::vec3 got = eng::EulerFromQuat(eng::QuatFromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(got[i], c.out[i], 1e-3f)
                << "axis " << i << " of (" << c.in.x << "," << c.in.y << "," << c.in.z << ")";
        }
    }
    // z applies first, then x, then y: a point on x turned by z=90 lands on y, then x=90 takes y to z.
    const glm::vec3 p = eng::QuatFromEuler({90, 0, 90}) * glm::vec3(1, 0, 0);
    EXPECT_NEAR(glm::distance(p, glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
}

TEST(TransformTest, WorldPoseComposesThroughParentsAndInverseUndoesIt)
{
    eng::World w;
    eng::Transform& a = w.CreateObject("a").transform();
    eng::Transform& b = w.CreateObject("b", &a).transform();
    a.SetLocalPosition({1, 0, 0});
    a.SetLocalEulerAngles({0, 0, 90});
    a.SetLocalScale({2, 2, 1});
    b.SetLocalPosition({1, 0, 0});
    EXPECT_NEAR(glm::distance(b.position(), glm::vec3(1, 2, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(b.eulerAngles().z, 90.0f, 1e-3f);
    EXPECT_EQ(b.lossyScale(), glm::vec3(2, 2, 1));
    const glm::vec3 q{3, -4, 5};
    EXPECT_NEAR(glm::distance(b.InverseTransformPoint(b.TransformPoint(q)), q), 0.0f, 1e-4f);
    const glm::vec4 viaMatrix = b.localToWorldMatrix() * glm::vec4(q, 1);
    EXPECT_NEAR(glm::distance(glm::vec3(viaMatrix), b.TransformPoint(q)), 0.0f, 1e-4f);
    b.SetPosition({0, 0, 0});
    EXPECT_NEAR(glm::length(b.position()), 0.0f, 1e-5f);
    EXPECT_NE(b.Find(""), &b);
    EXPECT_EQ(a.Find("b"), &b);
}
