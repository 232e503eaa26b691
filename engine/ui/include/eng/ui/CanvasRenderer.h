#pragma once

#include "eng/render/Renderer.h"

#include <memory>

namespace eng {

class UiMesh;
class UiWorldMeshes;

// Draws a world-space canvas through the cameras that see it (their layer
// masks and views decide, as for any renderer). UiSystem adds one to each
// world-space canvas and gives it the canvas' triangles in BuildDrawList,
// in the canvas' own plane and units; one draw per texture and clip
// rectangle. Masks clip to their rectangles in the canvas plane. Without a
// material set it uses the shared "UI/World" material. The canvas'
// sortingOrder orders it among transparent renderers. Draws nothing while
// its canvas is not world-space. Main thread only.
class CanvasRenderer : public Renderer {
public:
    ENG_COMPONENT(CanvasRenderer)

    CanvasRenderer();
    CanvasRenderer(const CanvasRenderer& other);
    ~CanvasRenderer() override;

    // The triangles to draw from now on, in the canvas' local space.
    void SetContent(const UiMesh& mesh);
    void ClearContent();
    // Draws (one per run) of the current content.
    std::size_t runCount() const;
    const UiWorldMeshes& meshes() const { return *m_meshes; }

    void Submit(DrawList& list) override;

protected:
    Bounds ComputeWorldBounds() const override;

private:
    bool Drawing() const;
    std::unique_ptr<UiWorldMeshes> m_meshes;
};

}  // namespace eng
