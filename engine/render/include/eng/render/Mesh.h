#pragma once

#include "eng/render/Bounds.h"
#include "eng/render/Color.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Triangles over vertices with optional normals, texture coordinates and
// colours (each either empty or one per vertex), in local units. A triangle's
// front is the side from which its corners run counter-clockwise when x
// points right and y up (the side a camera looking along +z sees of a
// triangle listed (0,0), (1,0), (0,1)). Owned through std::shared_ptr and
// shared by renderers; the GPU copy follows its version. Main thread only.
class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");
    ~Mesh();
    Mesh(const Mesh& other);  // a copy with a new identity
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // Setting vertices recomputes the bounds. Setting triangles checks every
    // index against the vertex count: a bad list is refused (logged) and the
    // mesh keeps its triangles. An attribute list whose length is neither 0
    // nor the vertex count is refused (logged).
    void SetVertices(std::vector<glm::vec3> vertices);
    bool SetTriangles(std::vector<std::uint32_t> triangles);
    bool SetNormals(std::vector<glm::vec3> normals);
    bool SetUv(std::vector<glm::vec2> uv);
    bool SetColors(std::vector<Color> colors);
    void Clear();

    const std::vector<glm::vec3>& vertices() const { return m_vertices; }
    const std::vector<glm::vec3>& normals() const { return m_normals; }
    const std::vector<glm::vec2>& uv() const { return m_uv; }
    const std::vector<Color>& colors() const { return m_colors; }
    const std::vector<std::uint32_t>& triangles() const { return m_triangles; }
    std::size_t vertexCount() const { return m_vertices.size(); }
    std::size_t triangleCount() const { return m_triangles.size() / 3; }

    // In-place editing without reallocation (lines, trails and other meshes
    // rebuilt every frame): change the lists, then call Apply, which checks
    // them as the setters do (dropping what is invalid, logged), recomputes
    // the bounds and marks the GPU copy stale.
    std::vector<glm::vec3>& EditVertices() { return m_vertices; }
    std::vector<glm::vec3>& EditNormals() { return m_normals; }
    std::vector<glm::vec2>& EditUv() { return m_uv; }
    std::vector<Color>& EditColors() { return m_colors; }
    std::vector<std::uint32_t>& EditTriangles() { return m_triangles; }
    void Apply();

    // Smooth normals from the triangles facing their fronts.
    void RecalculateNormals();
    void RecalculateBounds();
    // Local bounds.
    const Bounds& bounds() const { return m_bounds; }

    std::uint64_t resourceId() const { return m_resourceId; }
    std::uint32_t version() const { return m_version; }

    // Coarser meshes of the same shape and bounds, for when this one is drawn
    // small: each serves while the largest half-extent of the bounds (a
    // sphere's radius) is at most maxPixels on screen. Listed from the
    // coarsest (smallest maxPixels) up.
    struct ScreenDetail {
        float maxPixels = 0.0f;
        std::shared_ptr<const Mesh> mesh;
    };
    void SetScreenDetails(std::vector<ScreenDetail> coarser) { m_screenDetails = std::move(coarser); }
    bool hasScreenDetails() const { return !m_screenDetails.empty(); }
    // The mesh to draw when that half-extent is `pixels` on screen.
    const Mesh& ForScreenRadius(float pixels) const
    {
        for (const ScreenDetail& d : m_screenDetails) {
            if (pixels <= d.maxPixels) {
                return *d.mesh;
            }
        }
        return *this;
    }

private:
    bool CheckAttributes();
    bool TrianglesValid(const std::vector<std::uint32_t>& triangles) const;

    std::string m_name;
    std::vector<glm::vec3> m_vertices;
    std::vector<glm::vec3> m_normals;
    std::vector<glm::vec2> m_uv;
    std::vector<Color> m_colors;
    std::vector<std::uint32_t> m_triangles;
    Bounds m_bounds;
    std::uint64_t m_resourceId;
    std::uint32_t m_version = 1;
    std::vector<ScreenDetail> m_screenDetails;
};

}  // namespace eng
