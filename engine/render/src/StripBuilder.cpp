/*
 * Turns a run of points into a ribbon of triangles that faces the viewer. Each point yields two
 * vertices, one to either side, whose distance follows the width curve and whose colour follows
 * the gradient at that point's fraction. Build makes a mesh of a single strip; for several strips
 * in one mesh the order is Begin, one Append per strip, then Apply by the caller.
 */
#include "StripBuilder.h"

#include "eng/render/AnimationCurve.h"
#include "eng/render/Gradient.h"
#include "eng/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace eng {

void StripBuilder::LengthFractions(const std::vector<glm::vec3>& points, std::vector<float>& fractions)
{
    fractions.resize(points.size());
    float total = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            total += glm::length(points[i] - points[i - 1]);
        }
        fractions[i] = total;
    }
    for (float& f : fractions) {
        // Points at distances 0, 1 and 4 along the run give 0, 0.25 and 1. The test avoids
        // dividing by zero when all points coincide.
        f = total > 0.0f ? f / total : 0.0f;
    }
}

void StripBuilder::Build(Mesh& mesh, const std::vector<glm::vec3>& points,
                         const std::vector<float>& fractions, const glm::vec3& eye,
                         const glm::vec3& viewForward, bool orthographic, const AnimationCurve& widthCurve,
                         float widthMultiplier, const Gradient& gradient)
{
    Begin(mesh);
    Append(mesh, points, fractions, eye, viewForward, orthographic, widthCurve, widthMultiplier, gradient,
           glm::vec4(1.0f));
    // Applied even when Append added nothing, so a mesh that held a strip before becomes empty.
    mesh.Apply();
}

void StripBuilder::Begin(Mesh& mesh)
{
    mesh.EditVertices().clear();
    mesh.EditNormals().clear();
    mesh.EditUv().clear();
    mesh.EditColors().clear();
    mesh.EditTriangles().clear();
}

void StripBuilder::Append(Mesh& mesh, const std::vector<glm::vec3>& points,
                          const std::vector<float>& fractions, const glm::vec3& eye,
                          const glm::vec3& viewForward, bool orthographic, const AnimationCurve& widthCurve,
                          float widthMultiplier, const Gradient& gradient, const glm::vec4& tint)
{
    auto& v = mesh.EditVertices();
    auto& n = mesh.EditNormals();
    auto& uv = mesh.EditUv();
    auto& c = mesh.EditColors();
    auto& t = mesh.EditTriangles();
    const std::size_t count = points.size();
    if (count < 2) {
        return;
    }
    // Indices of this strip start after the vertices already present, which keeps strips in one
    // mesh apart.
    const auto first = static_cast<std::uint32_t>(v.size());
    for (std::size_t i = 0; i < count; ++i) {
        // The direction runs from the previous point to the next; at either end the point itself
        // stands in for the missing neighbour.
        glm::vec3 tangent = points[std::min(i + 1, count - 1)] - points[i > 0 ? i - 1 : 0];
        if (glm::dot(tangent, tangent) < 1e-12f) {
            tangent = glm::vec3(1, 0, 0);
        }
        glm::vec3 toEye = orthographic ? -viewForward : eye - points[i];
        // Perpendicular to both the run and the view direction, which turns the ribbon's flat side
        // to the eye. It vanishes when the run points straight at the eye, hence the fallback
        // below.
        glm::vec3 side = glm::cross(tangent, toEye);
        float len = glm::length(side);
        side = len > 1e-9f ? side / len : glm::vec3(0, 1, 0);
        // fractions must hold at least as many entries as points.
        float f = fractions[i];
        float half = 0.5f * widthMultiplier * widthCurve.Evaluate(f);
        const glm::vec4 g = gradient.Evaluate(f).ToVec4() * tint;
        const Color col(g.r, g.g, g.b, g.a);
        glm::vec3 normal = glm::normalize(toEye);
        // An eye exactly on the point normalises a zero vector, which gives no finite result.
        if (!std::isfinite(normal.x)) {
            normal = glm::vec3(0, 0, -1);
        }
        v.push_back(points[i] - side * half);
        v.push_back(points[i] + side * half);
        n.push_back(normal);
        n.push_back(normal);
        uv.push_back({f, 0.0f});
        uv.push_back({f, 1.0f});
        c.push_back(col);
        c.push_back(col);
        if (i > 0) {
            const auto k = first + static_cast<std::uint32_t>(i * 2);
            // Two triangles join this pair of vertices to the previous one. For the second point
            // of a first strip k is 2, giving (0, 2, 3) and (0, 3, 1).
            t.insert(t.end(), {k - 2, k, k + 1, k - 2, k + 1, k - 1});
        }
    }
}

}  // namespace eng
