/*
 * Draws one mesh with the renderer's shared materials. Submit adds the whole mesh once per
 * non-null material, with the same matrix and property block, so two materials mean two draws over
 * the same triangles. ComputeWorldBounds moves the mesh bounds to world space.
 */
#include "eng/render/MeshRenderer.h"

#include "eng/render/DrawList.h"
#include "eng/render/Material.h"
#include "eng/render/Mesh.h"
#include "eng/scene/Transform.h"

namespace eng {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : m_mesh(std::move(mesh))
{
    SetSharedMaterial(std::move(material));
}

void MeshRenderer::Submit(DrawList& list)
{
    if (m_mesh == nullptr || m_mesh->triangles().empty()) {
        return;
    }
    const glm::mat4 model = transform().localToWorldMatrix();
    for (const auto& m : sharedMaterials()) {
        if (m != nullptr) {
            list.AddMesh(*m_mesh, model, *m, propertyBlock());
        }
    }
}

Bounds MeshRenderer::ComputeWorldBounds() const
{
    if (m_mesh == nullptr) {
        return {};
    }
    const glm::mat4 model = transform().localToWorldMatrix();
    const Bounds& local = m_mesh->bounds();
    BoundsCache& cache = m_boundsCache;
    // The transformed box is reused until the matrix or the local bounds differ. Comparing values
    // also catches a swapped mesh.
    if (cache.model != model || cache.local.empty != local.empty || cache.local.center != local.center ||
        cache.local.extents != local.extents) {
        cache.local = local;
        cache.model = model;
        cache.world = local.Transformed(model);
    }
    return cache.world;
}

}  // namespace eng
