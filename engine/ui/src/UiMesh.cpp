/*
 * Gathers UI triangles into one vertex list and one index list, cut into runs that share a
 * texture, clip and stencil setting. SetState only records the state for what follows; the add
 * calls open a new run when it differs from the last run's, so consecutive pieces of equal state
 * share one. Append replays the runs of a mesh built in local space into this one, transformed and
 * with the clip and stencil its caller chose.
 */
#include "eng/ui/UiMesh.h"

#include <cmath>

namespace eng {

void UiMesh::Clear()
{
    m_vertices.clear();
    m_indices.clear();
    m_runs.clear();
    m_texture = nullptr;
    m_clipped = false;
    m_clipRect = {};
    m_stencil = {};
}

void UiMesh::SetState(const Texture* texture, bool clipped, const Rect& clipRect)
{
    m_texture = texture;
    m_clipped = clipped;
    m_clipRect = clipped ? clipRect : Rect{};
}

UiMesh::Run& UiMesh::CurrentRun()
{
    // Only the last run is compared, which keeps the draw order: states A, B, A give three runs,
    // not two. The rectangles matter only when clipping is on.
    if (m_runs.empty() || m_runs.back().texture != m_texture || m_runs.back().clipped != m_clipped ||
        (m_clipped && !(m_runs.back().clipRect == m_clipRect)) || !(m_runs.back().stencil == m_stencil)) {
        m_runs.push_back(
            {m_texture, m_clipped, m_clipRect, static_cast<std::uint32_t>(m_indices.size()), 0, m_stencil});
    }
    return m_runs.back();
}

void UiMesh::AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d)
{
    Run& run = CurrentRun();
    const auto base = static_cast<std::uint32_t>(m_vertices.size());
    m_vertices.push_back(a);
    m_vertices.push_back(b);
    m_vertices.push_back(c);
    m_vertices.push_back(d);
    // Two triangles, a-b-c and c-d-a. With four vertices already present the indices are 4, 5, 6,
    // 6, 7, 4.
    for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) {
        m_indices.push_back(base + i);
    }
    run.indexCount += 6;
}

void UiMesh::AddRect(const Rect& rect, const Rect& uv, const Color& color)
{
    AddQuad({{rect.x, rect.y}, {uv.x, uv.y}, color}, {{rect.x, rect.yMax()}, {uv.x, uv.yMax()}, color},
            {{rect.xMax(), rect.yMax()}, {uv.xMax(), uv.yMax()}, color},
            {{rect.xMax(), rect.y}, {uv.xMax(), uv.y}, color});
}

void UiMesh::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c)
{
    Run& run = CurrentRun();
    const auto base = static_cast<std::uint32_t>(m_vertices.size());
    m_vertices.push_back(a);
    m_vertices.push_back(b);
    m_vertices.push_back(c);
    m_indices.push_back(base);
    m_indices.push_back(base + 1);
    m_indices.push_back(base + 2);
    run.indexCount += 3;
}

void UiMesh::Append(const UiMesh& local, const glm::mat4& toWorld, float alpha, bool clipped,
                    const Rect& clipRect, const UiStencil& stencil)
{
    // Taken before the copy, because local indices count from 0: with 10 vertices here already,
    // local index 3 becomes 13.
    const auto base = static_cast<std::uint32_t>(m_vertices.size());
    for (UiVertex v : local.m_vertices) {
        const glm::vec4 p = toWorld * glm::vec4(v.position, 0.0f, 1.0f);
        v.position = {p.x, p.y};
        v.color.a *= alpha;
        m_vertices.push_back(v);
    }
    m_stencil = stencil;
    for (const Run& run : local.m_runs) {
        // Only the texture comes from the local run; its own clip is replaced by the caller's.
        SetState(run.texture, clipped, clipRect);
        Run& mine = CurrentRun();
        for (std::uint32_t i = 0; i < run.indexCount; ++i) {
            m_indices.push_back(base + local.m_indices[run.firstIndex + i]);
        }
        mine.indexCount += run.indexCount;
    }
    // Reset so that quads added directly afterwards do not inherit this stencil.
    m_stencil = {};
}

float UiMesh::Area() const
{
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < m_indices.size(); i += 3) {
        const glm::vec2 a = m_vertices[m_indices[i]].position;
        const glm::vec2 b = m_vertices[m_indices[i + 1]].position;
        const glm::vec2 c = m_vertices[m_indices[i + 2]].position;
        // The absolute value makes the winding irrelevant. Overlapping triangles each count in
        // full.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

}  // namespace eng
