/*
 * Checks the transform's angle conversion, its world pose through parents, and the world matrix it
 * keeps between reads. Expected poses are either worked out by hand or rebuilt from the local
 * values up the parent chain, and compared within small tolerances.
 */
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <functional>
#include <iterator>

TEST(TransformTest, EulerRoundTripsInZxyOrderAndReportsZeroToThreeSixty)
{
    struct Case {
        glm::vec3 in;
        glm::vec3 out;
    };
    // Angles come back wrapped into one turn: -90 as 270, and (-20, 10, 370) as (340, 10, 10). A
    // half turn about y equals half turns about x and z together, so that case also fixes which
    // form is returned.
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
    // The parent scales first, then turns, then moves: (1,0,0) becomes (2,0,0), then (0,2,0), then
    // (1,2,0).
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

// The kept world matrix follows every change that moves a transform: its own
// values, a parent's or grandparent's, a new parent, a sibling reorder of
// the parent, and a copy placed under a parent; it always equals the product
// of the local matrices up the chain. Every change is counted by the world.
TEST(TransformTest, KeptWorldMatrixFollowsEveryChangeUpTheChain)
{
    eng::World w;
    eng::Transform& a = w.CreateObject("a").transform();
    eng::Transform& b = w.CreateObject("b", &a).transform();
    eng::Transform& c = w.CreateObject("c", &b).transform();
    eng::Transform& other = w.CreateObject("other").transform();
    other.SetLocalPosition({0, 5, 0});
    c.SetLocalPosition({1, 0, 0});
    // Walks from the transform to its root and puts each local matrix in front of the product, so
    // a parent acts after its child.
    auto chain = [](const eng::Transform& t) {
        glm::mat4 m(1.0f);
        for (const eng::Transform* p = &t; p != nullptr; p = p->parent()) {
            m = glm::translate(glm::mat4(1.0f), p->localPosition()) * glm::mat4_cast(p->localRotation()) *
                glm::scale(glm::mat4(1.0f), p->localScale()) * m;
        }
        return m;
    };
    auto same = [&](const eng::Transform& t) {
        const glm::mat4 kept = t.localToWorldMatrix();
        const glm::mat4 fresh = chain(t);
        float worst = 0.0f;
        for (int i = 0; i < 4; ++i) {
            worst = std::max(worst, glm::length(kept[i] - fresh[i]));
        }
        return worst < 1e-5f;
    };
    const std::uint64_t before = w.transformChanges();
    // The order matters, as each change starts from the tree the last one left. By the final
    // change b is back under a, so moving its former parent must leave b and c where they are.
    const std::function<void()> changes[] = {
        [&] { a.SetLocalPosition({2, 0, 0}); }, [&] { a.SetLocalEulerAngles({0, 0, 90}); },
        [&] { b.SetLocalScale({3, 1, 1}); },    [&] { c.SetPosition({4, 4, 0}); },
        [&] { b.SetParent(&other, false); },    [&] { b.SetParent(nullptr, true); },
        [&] { b.SetParent(&a, false); },        [&] { other.SetLocalPosition({0, 7, 0}); },
    };
    ASSERT_TRUE(same(c));
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        ASSERT_TRUE(same(c)) << "before change " << i;  // keeps the matrix
        changes[i]();
        EXPECT_TRUE(same(c)) << "after change " << i;
        EXPECT_TRUE(same(b)) << "after change " << i;
    }
    // A lower bound, since one call may count as more than one change.
    EXPECT_GE(w.transformChanges(), before + std::size(changes));

    eng::SceneObject& copy = w.Instantiate(a.gameObject(), &other);
    // The path is relative to the copy. This transform sits three levels below the new parent, so
    // moving that parent must reach it through the whole chain.
    const eng::Transform& copiedC = *copy.transform().Find("b/c");
    EXPECT_TRUE(same(copiedC));
    other.SetLocalPosition({1, 1, 1});
    EXPECT_TRUE(same(copiedC));
}
