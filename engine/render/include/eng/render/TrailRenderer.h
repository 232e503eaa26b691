#pragma once

#include "eng/render/AnimationCurve.h"
#include "eng/render/Gradient.h"
#include "eng/render/Renderer.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace eng {

class Mesh;

// A strip behind a moving object: every LateUpdate while emitting, the
// object's position is added once it has moved minVertexDistance from the
// last point; points older than time (seconds of game time, Time::time)
// are dropped. Width and colour run from the head (fraction 0, the object)
// to the tail (fraction 1, the oldest point).
class TrailRenderer : public Renderer {
public:
    ENG_COMPONENT(TrailRenderer)
    static void Describe(TypeBuilder<TrailRenderer>& t);  // RenderTypes.cpp

    TrailRenderer();
    TrailRenderer(const TrailRenderer& other);

    float time = 1.0f;
    float minVertexDistance = 0.1f;
    float widthMultiplier = 1.0f;
    AnimationCurve widthCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    Gradient colorGradient;
    bool emitting = true;

    // Drops every point.
    void Clear();
    int positionCount() const { return static_cast<int>(m_points.size()); }

    void LateUpdate() override;
    void Submit(DrawList& list) override;

protected:
    Bounds ComputeWorldBounds() const override;

private:
    struct Point {
        glm::vec3 position;
        double birth;
    };
    void DropOld();
    std::vector<Point> m_points;  // oldest first
    std::vector<glm::vec3> m_scratchPoints;
    std::vector<float> m_fractions;
    std::shared_ptr<Mesh> m_mesh;
};

}  // namespace eng
