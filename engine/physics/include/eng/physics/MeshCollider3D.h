#pragma once

#include "eng/physics/Collider3D.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace eng {

// A triangle mesh, hit from both sides. With texture coordinates (one per
// vertex) a hit reports the interpolated coordinates at the hit point.
class MeshCollider3D : public Collider3D {
public:
    ENG_COMPONENT(MeshCollider3D)
    static void Describe(TypeBuilder<MeshCollider3D>& t);  // PhysicsTypes.cpp

    // Three indices per triangle; indices out of range and a coordinate count
    // different from the vertex count are refused with a log line (the mesh
    // is then empty, or has no coordinates).
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices,
                 std::vector<glm::vec2> textureCoords = {});
    const std::vector<glm::vec3>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }

private:
    bool RaycastLocal(const Ray3D& localRay, float& t, glm::vec3& normal, glm::vec2& uv) const override;
    std::vector<glm::vec3> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::vector<glm::vec2> m_uvs;
};

}  // namespace eng
