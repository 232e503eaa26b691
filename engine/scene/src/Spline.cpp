/*
 * Turns local control points into a world-space Bezier curve, where a followed object takes the
 * place of the point at its index. Describe names the data fields that fill the lists, and
 * WorldCurve rebuilds the shared m_world from them on each call.
 */
#include "eng/scene/Spline.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

namespace eng {

void Spline::Describe(TypeBuilder<Spline>& t)
{
    t.Field("points", &Spline::points, std::vector<glm::vec3>{});
    t.Field("handles", &Spline::handles, std::vector<glm::vec3>{});
    t.Field("handlesOut", &Spline::handlesOut, std::vector<glm::vec3>{});
    t.RefList("follow", &Spline::follow);
}

void Spline::SetHandle(std::size_t i, const glm::vec3& h)
{
    if (i >= points.size()) {
        return;
    }
    // There may be fewer handles than points; the gap is filled with zero vectors.
    if (handles.size() < points.size()) {
        handles.resize(points.size(), glm::vec3(0.0f));
    }
    handles[i] = h;
}

const BezierSpline& Spline::WorldCurve() const
{
    const Transform& self = transform();
    m_world.Resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec3 in = handle(i);
        // Without an outgoing handle the incoming one is mirrored: (1, 0, 0) gives (-1, 0, 0).
        const glm::vec3 out = i < handlesOut.size() ? handlesOut[i] : -in;
        BezierSpline::Point p;
        const SceneObject* followed = i < follow.size() ? follow[i].Get() : nullptr;
        if (followed != nullptr) {
            // The handles take on the followed object's rotation but not its scale.
            const Transform& f = followed->transform();
            p.position = f.position();
            p.handleIn = f.TransformDirection(in);
            p.handleOut = f.TransformDirection(out);
        } else {
            p.position = self.TransformPoint(points[i]);
            p.handleIn = self.TransformVector(in);
            p.handleOut = self.TransformVector(out);
        }
        m_world.SetPoint(i, p);
    }
    return m_world;
}

}  // namespace eng
