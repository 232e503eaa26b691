#pragma once

#include "eng/core/Object.h"
#include "eng/scene/BezierSpline.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <glm/vec3.hpp>

#include <vector>

namespace eng {

class SceneObject;

// A Bezier curve placed in the world by its object. Its points are in the
// object's local space, each with a first control handle (`handles`: the
// handle towards the previous point, in the point's own frame) and a second
// one (`handlesOut`, towards the next point; when the list is shorter, the
// mirror of the first). A point may follow an object (`follow`, entry by
// entry): it then sits at that object's position and its handles turn with
// that object's rotation; otherwise its frame is the spline object's.
// Lengths, positions and tangents are in world units.
class Spline : public Component {
public:
    ENG_COMPONENT(Spline)
    static void Describe(TypeBuilder<Spline>& t);  // Spline.cpp

    std::vector<glm::vec3> points;
    std::vector<glm::vec3> handles;
    std::vector<glm::vec3> handlesOut;
    std::vector<Handle<SceneObject>> follow;

    std::size_t pointCount() const { return points.size(); }
    // The first control handle of a point, in the point's frame.
    glm::vec3 handle(std::size_t i) const { return i < handles.size() ? handles[i] : glm::vec3(0.0f); }
    void SetHandle(std::size_t i, const glm::vec3& h);

    // The curve in world space as the points and followed objects are now.
    const BezierSpline& WorldCurve() const;
    float Length() const { return WorldCurve().Length(); }
    void EvaluateAt(float fraction, glm::vec3& position, glm::vec3& tangent) const
    {
        WorldCurve().EvaluateAt(fraction, position, tangent);
    }

private:
    mutable BezierSpline m_world;
};

}  // namespace eng
