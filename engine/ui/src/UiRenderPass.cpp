#include "eng/ui/UiRenderPass.h"

#include "eng/render/RenderSystem.h"
#include "eng/ui/UiMesh.h"
#include "eng/ui/UiSystem.h"

namespace eng {

UiRenderPass::UiRenderPass(UiSystem& ui, RenderSystem& render) : m_ui(ui), m_render(render) {}

void UiRenderPass::Submit()
{
    const UiMesh& mesh = m_ui.BuildDrawList();
    m_vertices.clear();
    for (const UiVertex& v : mesh.vertices()) {
        m_vertices.push_back({v.position, v.uv, v.color});
    }
    m_runs.clear();
    for (const UiMesh::Run& r : mesh.runs()) {
        if (r.indexCount > 0) {
            m_runs.push_back({r.texture, r.clipped, r.clipRect, r.firstIndex, r.indexCount, r.stencil.op,
                              r.stencil.ref, r.stencil.colorWrite});
        }
    }
    m_render.SubmitOverlay(m_vertices, mesh.indices(), m_runs);
}

}  // namespace eng
