/*
 * Draws the UI mesh of a world-space canvas. SetContent fills m_meshes, Submit hands it to the
 * draw list with the object's matrix, and ComputeWorldBounds bounds it; both act only while
 * Drawing() holds, though the content is kept meanwhile.
 */
#include "eng/ui/CanvasRenderer.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/ui/Canvas.h"

#include "UiWorldMeshes.h"

namespace eng {

CanvasRenderer::CanvasRenderer() : m_meshes(std::make_unique<UiWorldMeshes>())
{
    SetSharedMaterial(UiWorldMeshes::DefaultMaterial());
}

// The copy starts with an empty mesh store and needs its own SetContent.
CanvasRenderer::CanvasRenderer(const CanvasRenderer& other)
    : Renderer(other), m_meshes(std::make_unique<UiWorldMeshes>())
{
}

CanvasRenderer::~CanvasRenderer() = default;

void CanvasRenderer::SetContent(const UiMesh& mesh)
{
    m_meshes->Build(mesh);
}

void CanvasRenderer::ClearContent()
{
    m_meshes->Clear();
}

std::size_t CanvasRenderer::runCount() const
{
    return m_meshes->runCount();
}

bool CanvasRenderer::Drawing() const
{
    const Canvas* canvas = gameObject().GetComponent<Canvas>();
    return canvas != nullptr && canvas->enabled() && canvas->renderMode == CanvasRenderMode::WorldSpace;
}

void CanvasRenderer::Submit(DrawList& list)
{
    if (!Drawing()) {
        return;
    }
    if (const Canvas* canvas = gameObject().GetComponent<Canvas>()) {
        // Taken over at each submit, so a changed canvas order reaches the renderer.
        sortingOrder = canvas->sortingOrder;
    }
    m_meshes->Submit(list, transform().localToWorldMatrix(), sharedMaterial().get());
}

Bounds CanvasRenderer::ComputeWorldBounds() const
{
    if (!Drawing() || m_meshes->localBounds().empty) {
        return {};
    }
    return m_meshes->localBounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace eng
