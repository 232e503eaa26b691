/*
 * Stores a triangle mesh and finds the nearest triangle a ray hits. SetMesh lets in only index
 * lists that stay within the vertices, which is why RaycastLocal can index without checks. Bad
 * indices empty the mesh; a mismatched texture coordinate list costs only the coordinates.
 */
#include "eng/physics/MeshCollider3D.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace eng {

void MeshCollider3D::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices,
                             std::vector<glm::vec2> textureCoords)
{
    const std::string where = awoken() ? " on '" + gameObject().name() + "'" : std::string();
    bool valid = indices.size() % 3 == 0;
    for (std::uint32_t i : indices) {
        valid = valid && i < vertices.size();
    }
    if (!valid) {
        LogError("physics", Str("MeshCollider3D", where, ": bad triangle indices; the mesh is left empty"));
        m_vertices.clear();
        m_indices.clear();
        m_uvs.clear();
        return;
    }
    if (!textureCoords.empty() && textureCoords.size() != vertices.size()) {
        LogError("physics", Str("MeshCollider3D", where, ": ", textureCoords.size(),
                                " texture coordinates for ", vertices.size(), " vertices; hits report none"));
        textureCoords.clear();
    }
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    m_uvs = std::move(textureCoords);
}

bool MeshCollider3D::RaycastLocal(const Ray3D& ray, float& t, glm::vec3& normal, glm::vec2& uv) const
{
    bool found = false;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 2 < m_indices.size(); i += 3) {
        const glm::vec3& a = m_vertices[m_indices[i]];
        const glm::vec3& b = m_vertices[m_indices[i + 1]];
        const glm::vec3& c = m_vertices[m_indices[i + 2]];
        const glm::vec3 e1 = b - a;
        const glm::vec3 e2 = c - a;
        // Möller-Trumbore test: u and v are the hit's weights for b and c, and a gets the rest.
        const glm::vec3 p = glm::cross(ray.direction, e2);
        const float det = glm::dot(e1, p);
        // The ray runs parallel to the triangle, or the triangle has no area.
        if (std::abs(det) < 1e-12f) {
            continue;
        }
        const float inv = 1.0f / det;
        const glm::vec3 s = ray.origin - a;
        const float u = glm::dot(s, p) * inv;
        if (u < 0.0f || u > 1.0f) {
            continue;
        }
        const glm::vec3 q = glm::cross(s, e1);
        const float v = glm::dot(ray.direction, q) * inv;
        if (v < 0.0f || u + v > 1.0f) {
            continue;
        }
        const float hit = glm::dot(e2, q) * inv;
        // Hits behind the origin are dropped, and at equal distance the earlier triangle wins.
        if (hit < 0.0f || hit >= best) {
            continue;
        }
        best = hit;
        found = true;
        // Not unit length: its size is twice the triangle's area.
        glm::vec3 n = glm::cross(e1, e2);
        normal = glm::dot(n, ray.direction) > 0.0f ? -n : n;  // facing the ray
        if (!m_uvs.empty()) {
            uv = m_uvs[m_indices[i]] * (1.0f - u - v) + m_uvs[m_indices[i + 1]] * u +
                 m_uvs[m_indices[i + 2]] * v;
        }
    }
    // In multiples of ray.direction's length. On a miss t becomes the largest float, while normal
    // and uv stay untouched.
    t = best;
    return found;
}

}  // namespace eng
