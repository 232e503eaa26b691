/*
 * Leaves a ribbon behind a moving object. LateUpdate records world positions with their birth
 * times and drops expired ones; Submit rebuilds the strip from them for the list's camera, and
 * ComputeWorldBounds encloses them. The points stay in order of birth, oldest first, and the
 * expiry in DropOld relies on that.
 */
#include "eng/render/TrailRenderer.h"

#include "eng/core/Time.h"
#include "eng/render/Camera.h"
#include "eng/render/DrawList.h"
#include "eng/render/LineRenderer.h"
#include "eng/render/Material.h"
#include "eng/render/Mesh.h"
#include "eng/scene/Transform.h"

#include "StripBuilder.h"

#include <algorithm>

namespace eng {

TrailRenderer::TrailRenderer() : m_mesh(std::make_shared<Mesh>("Trail"))
{
    SetSharedMaterial(LineRenderer::DefaultMaterial());
}

// The copy gets a mesh of its own, since Submit rewrites it, and does not take over the recorded
// points.
TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Renderer(other),
      time(other.time),
      minVertexDistance(other.minVertexDistance),
      widthMultiplier(other.widthMultiplier),
      widthCurve(other.widthCurve),
      colorGradient(other.colorGradient),
      emitting(other.emitting),
      m_mesh(std::make_shared<Mesh>("Trail"))
{
}

void TrailRenderer::Clear()
{
    m_points.clear();
}

void TrailRenderer::DropOld()
{
    const double now = Time::time;
    // Everything before the first living point is older still. With a time of 5 and now at 12, a
    // point born at 6 goes and one born at 7 stays.
    auto firstAlive = std::find_if(m_points.begin(), m_points.end(), [&](const Point& p) {
        return now - p.birth <= static_cast<double>(time);
    });
    m_points.erase(m_points.begin(), firstAlive);
}

void TrailRenderer::LateUpdate()
{
    // Runs before the emitting test so that a trail no longer fed still shrinks away.
    DropOld();
    if (!emitting) {
        return;
    }
    const glm::vec3 p = transform().position();
    // Standing still or moving slowly adds no points until the distance from the last one is
    // reached.
    if (m_points.empty() || glm::distance(m_points.back().position, p) >= minVertexDistance) {
        m_points.push_back({p, Time::time});
    }
}

void TrailRenderer::Submit(DrawList& list)
{
    const std::shared_ptr<Material> m = sharedMaterial();
    if (m == nullptr || m_points.empty()) {
        return;
    }
    // Head first: the object itself, then the recorded points newest to oldest.
    m_scratchPoints.clear();
    m_fractions.clear();
    const double now = Time::time;
    // Keeps the division below valid when time is zero or negative.
    const float span = time > 0.0f ? time : 1.0f;
    m_scratchPoints.push_back(transform().position());
    m_fractions.push_back(0.0f);
    for (auto it = m_points.rbegin(); it != m_points.rend(); ++it) {
        // The newest point often lies where the object is now; a repeated position would give the
        // strip no direction there.
        if (glm::distance(it->position, m_scratchPoints.back()) < 1e-6f) {
            continue;
        }
        m_scratchPoints.push_back(it->position);
        // The fraction is age, not length: with a time of 2, a point born 0.5 ago gets 0.25. The
        // head is 0 and the oldest nears 1.
        m_fractions.push_back(std::clamp(static_cast<float>(now - it->birth) / span, 0.0f, 1.0f));
    }
    const Camera& cam = list.camera();
    StripBuilder::Build(*m_mesh, m_scratchPoints, m_fractions, cam.transform().position(),
                        cam.transform().forward(), cam.orthographic, widthCurve, widthMultiplier,
                        colorGradient);
    if (m_mesh->triangles().empty()) {
        return;
    }
    // The identity matrix is right because the vertices are already in world space.
    list.AddMesh(*m_mesh, glm::mat4(1.0f), *m, propertyBlock());
}

Bounds TrailRenderer::ComputeWorldBounds() const
{
    Bounds b;
    for (const auto& p : m_points) {
        b.Encapsulate(p.position);
    }
    // Without recorded points the bounds stay empty, just as Submit then draws nothing.
    if (!b.empty) {
        b.Encapsulate(transform().position());
        float widest = 0.0f;
        for (const auto& k : widthCurve.keys()) {
            widest = std::max(widest, k.value);
        }
        b.Expand(widest * widthMultiplier);
    }
    return b;
}

}  // namespace eng
