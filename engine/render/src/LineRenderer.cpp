/*
 * Draws a line through a list of points as a strip mesh, rebuilt on each Submit that has a
 * material and at least two points. The points are brought to world space and given length
 * fractions, then StripBuilder shapes them using the camera's position and forward direction, the
 * width curve and the gradient. The mesh therefore holds the result for the last camera submitted.
 */
#include "eng/render/LineRenderer.h"

#include "eng/core/Log.h"
#include "eng/render/Camera.h"
#include "eng/render/DrawList.h"
#include "eng/render/Material.h"
#include "eng/render/Mesh.h"
#include "eng/scene/Transform.h"

#include "StripBuilder.h"

#include <algorithm>

namespace eng {

LineRenderer::LineRenderer() : m_mesh(std::make_shared<Mesh>("Line"))
{
    SetSharedMaterial(DefaultMaterial());
}

// The copy gets its own mesh, since Submit rebuilds it in place and two lines sharing one would
// overwrite each other. The scratch vectors are left out because Submit refills them.
LineRenderer::LineRenderer(const LineRenderer& other)
    : Renderer(other),
      useWorldSpace(other.useWorldSpace),
      loop(other.loop),
      widthMultiplier(other.widthMultiplier),
      widthCurve(other.widthCurve),
      colorGradient(other.colorGradient),
      m_points(other.m_points),
      m_mesh(std::make_shared<Mesh>("Line"))
{
}

const std::shared_ptr<Material>& LineRenderer::DefaultMaterial()
{
    static const std::shared_ptr<Material> material = Material::Create("Line", "Line Default");
    return material;
}

void LineRenderer::SetPositions(const std::vector<glm::vec3>& points)
{
    m_points.assign(points.begin(), points.end());
}

void LineRenderer::SetPosition(int index, const glm::vec3& point)
{
    if (index < 0 || index >= positionCount()) {
        LogWarning("render",
                   Str("line point ", index, " is outside its ", positionCount(), " points; ignored"));
        return;
    }
    m_points[static_cast<std::size_t>(index)] = point;
}

void LineRenderer::SetPositionCount(int count)
{
    m_points.resize(static_cast<std::size_t>(std::max(0, count)), glm::vec3(0.0f));
}

glm::vec3 LineRenderer::GetPosition(int index) const
{
    if (index < 0 || index >= positionCount()) {
        return glm::vec3(0.0f);
    }
    return m_points[static_cast<std::size_t>(index)];
}

void LineRenderer::Submit(DrawList& list)
{
    const std::shared_ptr<Material> m = sharedMaterial();
    if (m == nullptr || m_points.size() < 2) {
        return;
    }
    m_worldPoints.clear();
    const glm::mat4 toWorld = useWorldSpace ? glm::mat4(1.0f) : transform().localToWorldMatrix();
    for (const auto& p : m_points) {
        m_worldPoints.push_back(glm::vec3(toWorld * glm::vec4(p, 1.0f)));
    }
    // Repeating the first point before the length fractions are taken makes the closing segment
    // count: 3 points become 4 entries.
    if (loop) {
        m_worldPoints.push_back(m_worldPoints.front());
    }
    StripBuilder::LengthFractions(m_worldPoints, m_fractions);
    const Camera& cam = list.camera();
    StripBuilder::Build(*m_mesh, m_worldPoints, m_fractions, cam.transform().position(),
                        cam.transform().forward(), cam.orthographic, widthCurve, widthMultiplier,
                        colorGradient);
    // Identity, because the points are already in world space; the object's matrix would transform
    // them twice.
    list.AddMesh(*m_mesh, glm::mat4(1.0f), *m, propertyBlock());
}

Bounds LineRenderer::ComputeWorldBounds() const
{
    Bounds b;
    const glm::mat4 toWorld = useWorldSpace ? glm::mat4(1.0f) : transform().localToWorldMatrix();
    for (const auto& p : m_points) {
        b.Encapsulate(glm::vec3(toWorld * glm::vec4(p, 1.0f)));
    }
    if (!b.empty) {
        float widest = 0.0f;
        for (const auto& k : widthCurve.keys()) {
            widest = std::max(widest, k.value);
        }
        // The points alone leave out the line's width, so the box grows by the largest key value
        // times the multiplier: keys 0.5 and 2 with multiplier 0.1 expand it by 0.2.
        b.Expand(widest * widthMultiplier);
    }
    return b;
}

}  // namespace eng
