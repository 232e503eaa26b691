#pragma once

#include "eng/render/Renderer.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <string>

namespace eng {

class Mesh;

// Draws a mesh at its object's transform, once per material slot.
class MeshRenderer : public Renderer {
public:
    ENG_COMPONENT(MeshRenderer)
    static void Describe(TypeBuilder<MeshRenderer>& t);  // RenderTypes.cpp

    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    const std::shared_ptr<Mesh>& mesh() const { return m_mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }
    // The catalogue key of the mesh a data file named ("" when set by code).
    std::string meshKey;

    void Submit(DrawList& list) override;

protected:
    Bounds ComputeWorldBounds() const override;

private:
    std::shared_ptr<Mesh> m_mesh;
    // The world bounds last computed and what they were computed from.
    struct BoundsCache {
        Bounds local;
        glm::mat4 model{0.0f};
        Bounds world;
    };
    mutable BoundsCache m_boundsCache;
};

}  // namespace eng
