/*
 * Holds a triangle mesh as lists on the CPU side and keeps them consistent: indices come in threes
 * and stay below the vertex count, and an attribute list is either empty or as long as the vertex
 * list. Set vertices first, because the other setters check against them and refuse a list that
 * does not fit. SetVertices and Apply instead clear the lists that no longer fit. Changes made
 * through the setters raise m_version, which tells a reader that its copy is stale.
 */
#include "eng/render/Mesh.h"

#include "eng/core/Log.h"

#include "GpuResources.h"

namespace eng {

Mesh::Mesh(std::string name) : m_name(std::move(name)), m_resourceId(GpuResources::NextId()) {}

Mesh::~Mesh()
{
    // The release is queued under the resource id rather than carried out here.
    GpuResources::QueueRelease(GpuKind::Mesh, m_resourceId);
}

// Copies the geometry but takes a new resource id, so destroying one mesh does not release the
// other's resources. The version is not carried over.
Mesh::Mesh(const Mesh& other)
    : m_name(other.m_name),
      m_vertices(other.m_vertices),
      m_normals(other.m_normals),
      m_uv(other.m_uv),
      m_colors(other.m_colors),
      m_triangles(other.m_triangles),
      m_bounds(other.m_bounds),
      m_resourceId(GpuResources::NextId())
{
}

void Mesh::SetVertices(std::vector<glm::vec3> vertices)
{
    // Must be stored before the checks below, which measure the other lists against m_vertices.
    // Going from 4 vertices to 3 while an index 3 is in use drops the whole triangle list.
    m_vertices = std::move(vertices);
    if (!TrianglesValid(m_triangles)) {
        LogError("render", Str("mesh '", m_name, "': triangles refer past the new ", m_vertices.size(),
                               " vertices; triangles cleared"));
        m_triangles.clear();
    }
    CheckAttributes();
    RecalculateBounds();
    ++m_version;
}

// An empty list passes. Four indices fail, and so does index 3 over 3 vertices.
bool Mesh::TrianglesValid(const std::vector<std::uint32_t>& triangles) const
{
    if (triangles.size() % 3 != 0) {
        return false;
    }
    for (std::uint32_t i : triangles) {
        if (i >= m_vertices.size()) {
            return false;
        }
    }
    return true;
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> triangles)
{
    if (!TrianglesValid(triangles)) {
        LogError("render", Str("mesh '", m_name, "': ", triangles.size(),
                               " triangle indices are not whole triangles over ", m_vertices.size(),
                               " vertices; refused"));
        // The old triangles and the version stay as they were.
        return false;
    }
    m_triangles = std::move(triangles);
    ++m_version;
    return true;
}

namespace {

template <class T>
bool CheckLength(const std::vector<T>& list, std::size_t vertexCount, const std::string& mesh,
                 const char* what)
{
    // Empty means the mesh does not have this attribute, which is allowed for any vertex count.
    if (!list.empty() && list.size() != vertexCount) {
        LogError("render", Str("mesh '", mesh, "': ", list.size(), " ", what, " for ", vertexCount,
                               " vertices; refused"));
        return false;
    }
    return true;
}

}  // namespace

bool Mesh::SetNormals(std::vector<glm::vec3> normals)
{
    if (!CheckLength(normals, m_vertices.size(), m_name, "normals")) {
        return false;
    }
    m_normals = std::move(normals);
    ++m_version;
    return true;
}

bool Mesh::SetUv(std::vector<glm::vec2> uv)
{
    if (!CheckLength(uv, m_vertices.size(), m_name, "texture coordinates")) {
        return false;
    }
    m_uv = std::move(uv);
    ++m_version;
    return true;
}

bool Mesh::SetColors(std::vector<Color> colors)
{
    if (!CheckLength(colors, m_vertices.size(), m_name, "colours")) {
        return false;
    }
    m_colors = std::move(colors);
    ++m_version;
    return true;
}

void Mesh::Clear()
{
    m_vertices.clear();
    m_normals.clear();
    m_uv.clear();
    m_colors.clear();
    m_triangles.clear();
    m_bounds = Bounds();
    ++m_version;
}

// Checks all three lists even after one fails, and returns false if it had to clear something.
bool Mesh::CheckAttributes()
{
    bool ok = true;
    if (!CheckLength(m_normals, m_vertices.size(), m_name, "normals")) {
        m_normals.clear();
        ok = false;
    }
    if (!CheckLength(m_uv, m_vertices.size(), m_name, "texture coordinates")) {
        m_uv.clear();
        ok = false;
    }
    if (!CheckLength(m_colors, m_vertices.size(), m_name, "colours")) {
        m_colors.clear();
        ok = false;
    }
    return ok;
}

void Mesh::Apply()
{
    CheckAttributes();
    if (!TrianglesValid(m_triangles)) {
        LogError("render", Str("mesh '", m_name, "': invalid triangle list; triangles cleared"));
        m_triangles.clear();
    }
    RecalculateBounds();
    ++m_version;
}

void Mesh::RecalculateNormals()
{
    m_normals.assign(m_vertices.size(), glm::vec3(0.0f));
    // Needs indices that are in range, as TrianglesValid ensures.
    for (std::size_t i = 0; i + 2 < m_triangles.size(); i += 3) {
        const glm::vec3& a = m_vertices[m_triangles[i]];
        const glm::vec3& b = m_vertices[m_triangles[i + 1]];
        const glm::vec3& c = m_vertices[m_triangles[i + 2]];
        // Fronts run counter-clockwise seen with x right and y up from -z,
        // so the outward normal is the negated right-handed cross product.
        glm::vec3 n = -glm::cross(b - a, c - a);
        // The sum uses unnormalised normals, whose length is twice the triangle's area, so larger
        // faces weigh more at a shared vertex.
        m_normals[m_triangles[i]] += n;
        m_normals[m_triangles[i + 1]] += n;
        m_normals[m_triangles[i + 2]] += n;
    }
    for (auto& n : m_normals) {
        float len = glm::length(n);
        // A vertex outside every triangle, or one whose faces cancel out, has length 0 and gets -z
        // instead of a division by zero.
        n = len > 0.0f ? n / len : glm::vec3(0.0f, 0.0f, -1.0f);
    }
    ++m_version;
}

void Mesh::RecalculateBounds()
{
    // An empty mesh keeps these default bounds.
    m_bounds = Bounds();
    if (m_vertices.empty()) {
        return;
    }
    glm::vec3 lo = m_vertices.front();
    glm::vec3 hi = lo;
    for (const auto& v : m_vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    m_bounds = Bounds::FromMinMax(lo, hi);
}

}  // namespace eng
