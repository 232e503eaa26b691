/*
 * Tests meshes built at run time and the ready-made primitive shapes. The Set calls check a list
 * at once and refuse a bad one, while lists changed through the Edit calls are checked when Apply
 * runs. The primitives go through one table that checks size, sharing, per-vertex data and
 * winding. In both tests a front face points along the negated cross product of its edges.
 */
#include "eng/core/Log.h"
#include "eng/render/Mesh.h"
#include "eng/render/PrimitiveMeshes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(Mesh, RefusesBadListsWithALogAndKeepsWhatItHad)
{
    // The refusals below are deliberate, so their messages are kept off stderr; the capture still
    // receives them.
    eng::Log::SetStderrEnabled(false);
    eng::LogCapture log;
    eng::Mesh m("Run-time");
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(m.SetTriangles({0, 1, 2}));
    // Three vertices allow the indices 0 to 2.
    EXPECT_FALSE(m.SetTriangles({0, 1, 3}));  // past the vertices
    EXPECT_FALSE(m.SetTriangles({0, 1}));     // not whole triangles
    EXPECT_EQ(m.triangleCount(), 1u);
    // One colour for three vertices: a per-vertex list has to match the vertex count, so none is
    // stored.
    EXPECT_FALSE(m.SetColors({eng::Color::Red()}));
    EXPECT_TRUE(m.colors().empty());
    // One message for each of the three refusals, each carrying the name of the mesh.
    EXPECT_GE(log.Count("Run-time"), 3u);

    // Shrinking the vertices drops triangles that no longer fit.
    m.SetVertices({{0, 0, 0}});
    EXPECT_EQ(m.triangleCount(), 0u);

    // Edited lists are checked on Apply.
    m.EditVertices() = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}};
    m.EditTriangles() = {0, 1, 2};
    // One uv for three vertices. Apply drops just this list and keeps the vertices and the
    // triangle, which are sound.
    m.EditUv() = {{0, 0}};
    // Only a rise in the version is checked, not its size, so Apply is free to count more than one
    // step.
    std::uint32_t before = m.version();
    m.Apply();
    EXPECT_TRUE(m.uv().empty());
    EXPECT_EQ(m.triangleCount(), 1u);
    EXPECT_EQ(m.bounds().size(), glm::vec3(2, 4, 0));
    EXPECT_GT(m.version(), before);

    m.RecalculateNormals();
    ASSERT_EQ(m.normals().size(), 3u);
    EXPECT_EQ(m.normals()[0], glm::vec3(0, 0, -1));  // counter-clockwise from -z faces -z
}

TEST(PrimitiveMeshes, SizesWindingAndSharing)
{
    struct Case {
        const char* name;
        // Held as a function rather than a finished mesh, because the loop makes each shape twice
        // to see whether it is shared.
        std::function<std::shared_ptr<eng::Mesh>()> make;
        glm::vec3 size;
    };
    const Case cases[] = {
        {"quad", [] { return eng::PrimitiveMeshes::Quad(); }, {1, 1, 0}},
        {"circle", [] { return eng::PrimitiveMeshes::Circle(32); }, {1, 1, 0}},
        {"ring", [] { return eng::PrimitiveMeshes::Ring(0.6f, 32); }, {1, 1, 0}},
        {"rounded box",
         [] {
             return eng::PrimitiveMeshes::RoundedBox({3, 1, 0.5f}, 0.2f, 4);
         },
         {3, 1, 0.5f}},
        {"capsule", [] { return eng::PrimitiveMeshes::Capsule(); }, {1, 2, 1}},
        {"cylinder", [] { return eng::PrimitiveMeshes::Cylinder(); }, {1, 2, 1}},
        {"sphere", [] { return eng::PrimitiveMeshes::Sphere(); }, {1, 1, 1}},
        {"cube", [] { return eng::PrimitiveMeshes::Cube(); }, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.make();
        ASSERT_GT(mesh->triangleCount(), 0u);
        // This compares pointers, not contents. Callers with the same arguments hold one mesh, so
        // an edit through one of them would show for all.
        EXPECT_EQ(mesh, c.make());  // shared
        glm::vec3 size = mesh->bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(size.y, c.size.y, 1e-3f);
        EXPECT_NEAR(size.z, c.size.z, 1e-3f);
        ASSERT_EQ(mesh->normals().size(), mesh->vertexCount());
        ASSERT_EQ(mesh->uv().size(), mesh->vertexCount());
        // Every triangle's front faces the way its normals point.
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& t = mesh->triangles();
        // Bad triangles are counted and checked once per shape, so a shape wound the wrong way
        // gives one failure and not hundreds.
        int wrong = 0;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            // The cross product is negated to match the winding rule: corners (0, 0, 0), (2, 0,
            // 0), (0, 4, 0) give +z, but the front is -z. Adding the three corner normals evens
            // out smooth shading. A triangle without area gives a dot product of 0 and is not
            // counted as wrong.
            glm::vec3 front = -glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            if (glm::dot(front, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) < 0.0f) {
                ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // Flat shapes face a camera at negative z.
    EXPECT_EQ(eng::PrimitiveMeshes::Quad()->normals()[0], glm::vec3(0, 0, -1));
}

}  // namespace
