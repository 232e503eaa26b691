#pragma once

#include "eng/render/AnimationCurve.h"
#include "eng/render/Gradient.h"
#include "eng/render/Renderer.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace eng {

class Mesh;

// A strip through points, facing the camera that draws it. Its width at a
// point is widthMultiplier times widthCurve at the point's fraction 0..1 of
// the length, its colour colorGradient there. Points are world positions
// with useWorldSpace, otherwise local to the object. Without a material set
// it uses a shared material of the "Line" shader.
class LineRenderer : public Renderer {
public:
    ENG_COMPONENT(LineRenderer)
    static void Describe(TypeBuilder<LineRenderer>& t);  // RenderTypes.cpp

    LineRenderer();
    // A copy builds its own strip.
    LineRenderer(const LineRenderer& other);

    void SetPositions(const std::vector<glm::vec3>& points);
    void SetPosition(int index, const glm::vec3& point);  // outside the count: ignored (logged)
    void SetPositionCount(int count);                     // new points at the origin
    int positionCount() const { return static_cast<int>(m_points.size()); }
    glm::vec3 GetPosition(int index) const;
    const std::vector<glm::vec3>& positions() const { return m_points; }

    bool useWorldSpace = true;
    bool loop = false;
    float widthMultiplier = 1.0f;
    AnimationCurve widthCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    Gradient colorGradient;

    void Submit(DrawList& list) override;

    static const std::shared_ptr<Material>& DefaultMaterial();

protected:
    Bounds ComputeWorldBounds() const override;

private:
    std::vector<glm::vec3> m_points;
    std::vector<glm::vec3> m_worldPoints;
    std::vector<float> m_fractions;
    std::shared_ptr<Mesh> m_mesh;
};

}  // namespace eng
